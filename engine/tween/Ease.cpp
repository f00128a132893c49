/*
 * Turns linear progress into eased progress and maps eases to and from their names. One table,
 * indexed by the enum value, serves EaseName, ParseEase and the field reader, so table and enum
 * must keep the same order. The reader takes a number or a name and reports anything else through
 * the load context.
 */
#include "engine/tween/Ease.h"

#include <array>
#include <cmath>
#include <string>

#include "engine/reflect/FieldCodec.h"

namespace engine {

namespace {
constexpr float kBack = 1.70158f;
constexpr float kBackPlusOne = kBack + 1.0f;
constexpr float kBackInOut = kBack * 1.525f;

// The size is written out, so a missing entry would still compile and leave an empty name at the
// end.
constexpr std::array<std::string_view, 13> kNames = {
    "Linear",  "InQuad",   "OutQuad",    "InOutQuad", "InBack",  "OutBack",  "InOutBack",
    "InCubic", "OutCubic", "InOutCubic", "InSine",    "OutSine", "InOutSine"};
}  // namespace

float Evaluate(Ease ease, float t) {
    if (!(t > 0.0f)) return 0.0f;  // NaN reads as the start
    // Returning early makes the end exact; the sine curves, computed in floats, need not land on
    // 1.
    if (t >= 1.0f) return 1.0f;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1.0f - (1.0f - t) * (1.0f - t);
        case Ease::InOutQuad:
            // Two parabolas that meet at 0.5: t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
            return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
        case Ease::InBack:
            // Dips below 0 before it rises: t = 0.5 gives about -0.088.
            return kBackPlusOne * t * t * t - kBack * t * t;
        case Ease::OutBack: {
            // u runs from -1 to 0, which mirrors InBack: t = 0.5 gives about 1.088.
            float u = t - 1.0f;
            return 1.0f + kBackPlusOne * u * u * u + kBack * u * u;
        }
        case Ease::InOutBack: {
            float u = 2.0f * t;
            if (u < 1.0f) return 0.5f * (u * u * ((kBackInOut + 1.0f) * u - kBackInOut));
            u -= 2.0f;
            return 0.5f * (u * u * ((kBackInOut + 1.0f) * u + kBackInOut) + 2.0f);
        }
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            float u = 1.0f - t;
            return 1.0f - u * u * u;
        }
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4.0f * t * t * t;
            float u = 1.0f - t;
            return 1.0f - 4.0f * u * u * u;
        }
        case Ease::InSine:
            return 1.0f - std::cos(t * kPi * 0.5f);
        case Ease::OutSine:
            return std::sin(t * kPi * 0.5f);
        case Ease::InOutSine:
            return 0.5f * (1.0f - std::cos(t * kPi));
    }
    return t;
}

std::string_view EaseName(Ease ease) {
    auto i = static_cast<size_t>(ease);
    // A value outside the enum, negative ones included, becomes an index past the table and reads
    // as "?".
    return i < kNames.size() ? kNames[i] : std::string_view("?");
}

bool ParseEase(std::string_view name, Ease& out) {
    // Without a match `out` keeps its old value.
    for (size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) {
            out = static_cast<Ease>(i);
            return true;
        }
    return false;
}

Result<void> FieldCodec<Ease>::Read(DataValue j, Ease& v, LoadContext& ctx) {
    if (j.IsInt()) {
        auto n = j.Int();
        // The range is checked on the full integer before the cast, so only 0 to 12 get through.
        if (n < 0 || n >= static_cast<int64_t>(kNames.size()))
            return ctx.Fail("ease number " + std::to_string(n) + " is out of range 0.." +
                            std::to_string(kNames.size() - 1));
        v = static_cast<Ease>(n);
        return {};
    }
    if (j.IsString()) {
        if (ParseEase(j.String(), v)) return {};
        return ctx.Fail("unknown ease '" + std::string(j.String()) + "'");
    }
    return ctx.Fail(std::string("expected an ease name or number, found ") + detail::KindName(j));
}

}  // namespace engine
