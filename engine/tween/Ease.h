// Easing curves for tweens and animation keys. Scene data may name an ease by its number
// (the enum order below, which is fixed) or by its name ("OutBack").
#pragma once
#include <string_view>

#include "engine/core/Result.h"
#include "engine/reflect/FieldCodecFwd.h"

namespace engine {

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InBack,
    OutBack,
    InOutBack,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
};

// The eased progress for t in [0, 1]: exactly 0 at t <= 0 and exactly 1 at t >= 1. The back
// curves overshoot by the standard amount 1.70158.
float Evaluate(Ease ease, float t);

std::string_view EaseName(Ease ease);
// False when `name` is not an ease.
bool ParseEase(std::string_view name, Ease& out);

template <>
struct FieldCodec<Ease> {
    static Result<void> Read(DataValue j, Ease& v, LoadContext& ctx);
};

}  // namespace engine
