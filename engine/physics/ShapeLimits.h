// What the collider shapes of scene data may hold, in the object's local units: a shape
// larger or farther out than this is a mistake in the data, and beyond it a float no
// longer has the precision a hit test needs.
#pragma once
#include "engine/reflect/FieldChecks.h"

namespace engine {

struct ShapeLimits {
    static constexpr double kMaxExtent = 1e6;
    // The checks of the collider fields: a size or radius, and a place (offset, centre, point).
    static constexpr NumbersIn kSize{0, kMaxExtent};
    static constexpr NumbersIn kPlace{-kMaxExtent, kMaxExtent};
};

}  // namespace engine
