/*
 * Every draw advances one 64-bit Mersenne Twister held in a runtime slot, so a Seed call lasts
 * until its runtime ends and the next starts from random_device.
 */
#include "engine/core/Random.h"

#include "engine/core/Runtime.h"

namespace engine {

namespace {
struct Generator {
    std::mt19937_64 gen{std::random_device{}()};
};

std::mt19937_64& Gen() {
    return Runtime::Get<Generator>().gen;
}
}  // namespace

void Random::Seed(uint64_t seed) {
    Gen().seed(seed);
}

int Random::Range(int minInclusive, int maxExclusive) {
    // An empty range draws nothing, so the sequence does not advance.
    if (maxExclusive <= minInclusive) return minInclusive;
    // The distribution includes both ends: Range(0, 3) draws 0, 1 or 2.
    std::uniform_int_distribution<int> dist(minInclusive, maxExclusive - 1);
    return dist(Gen());
}

float Random::Range(float minInclusive, float maxInclusive) {
    if (maxInclusive <= minInclusive) return minInclusive;
    std::uniform_real_distribution<float> dist(minInclusive, maxInclusive);
    return dist(Gen());
}

float Random::Value() {
    return Range(0.0f, 1.0f);
}

std::mt19937_64& Random::Generator() {
    return Gen();
}

}  // namespace engine
