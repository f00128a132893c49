/*
 * Makes random 128-bit ids from a generator held by the runtime, which Seed restarts, and prints
 * them as hex.
 */
#include "engine/core/Guid.h"

#include <cstdio>
#include <random>

#include "engine/core/Runtime.h"

namespace engine {

namespace {
struct Generator {
    std::mt19937_64 gen{std::random_device{}() ^ 0x5DEECE66Dull};
};

std::mt19937_64& Gen() {
    return Runtime::Get<Generator>().gen;
}
}  // namespace

void Guid::Seed(uint64_t seed) {
    Gen().seed(seed ^ 0xA5A5A5A5A5A5A5A5ull);
}

Guid Guid::NewGuid() {
    // Braces evaluate left to right, so hi takes the first draw and a seeded sequence repeats.
    Guid g{Gen()(), Gen()()};
    // Version 4, variant 1.
    g.hi = (g.hi & ~0xF000ull) | 0x4000ull;
    // The top two bits become 10, so the fourth group starts with 8, 9, a or b.
    g.lo = (g.lo & ~(0xC0ull << 56)) | (0x80ull << 56);
    return g;
}

std::string Guid::ToString() const {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%08x-%04x-%04x-%04x-%012llx", static_cast<unsigned>(hi >> 32),
                  static_cast<unsigned>((hi >> 16) & 0xFFFF), static_cast<unsigned>(hi & 0xFFFF),
                  static_cast<unsigned>(lo >> 48),
                  static_cast<unsigned long long>(lo & 0xFFFFFFFFFFFFull));
    return buf;
}

}  // namespace engine
