// Small value types shared by the UI components: alignment inside a rectangle and padding.
#pragma once
#include "engine/core/Math.h"
#include "engine/reflect/TypeBuilderFwd.h"

namespace engine {

// Where content sits inside a rectangle; stored in scene data as its number.
enum class UiAlignment {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
};

// 0 = left/bottom, 0.5 = centre, 1 = right/top.
inline Vector2 AlignmentFactors(UiAlignment a) {
    int i = static_cast<int>(a);
    if (i < 0 || i > 8) i = 0;
    return {static_cast<float>(i % 3) * 0.5f, 1.0f - static_cast<float>(i / 3) * 0.5f};
}

// Inner margins of a layout group, in canvas units.
struct Padding {
    static void Describe(TypeBuilder<Padding>& type);
    float left = 0, right = 0, top = 0, bottom = 0;
    Vector2 Total() const { return {left + right, top + bottom}; }
};

}  // namespace engine
