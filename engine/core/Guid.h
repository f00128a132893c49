// 128-bit random identifiers, written in the usual 8-4-4-4-12 hex form.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace engine {

struct Guid {
    uint64_t hi = 0, lo = 0;

    static Guid NewGuid();
    static void Seed(uint64_t seed);  // makes the sequence of new GUIDs repeatable
    std::string ToString() const;
    bool IsEmpty() const { return hi == 0 && lo == 0; }
    friend bool operator==(const Guid&, const Guid&) = default;
    friend auto operator<=>(const Guid&, const Guid&) = default;
};

}  // namespace engine

template <>
struct std::hash<engine::Guid> {
    size_t operator()(const engine::Guid& g) const noexcept {
        return std::hash<uint64_t>{}(g.hi ^ (g.lo * 0x9E3779B97F4A7C15ull));
    }
};
