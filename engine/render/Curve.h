// Curve: keyframes with tangents, evaluated as a cubic Hermite spline between neighbours
// and held at the first/last value outside the keys. Scene data:
//   {"keys": [{"time": 0, "value": 0, "inTangent": 0, "outTangent": 2}, ...]}
// An infinite tangent on either side of a segment holds the segment's first value (a step).
#pragma once
#include <vector>

#include "engine/reflect/TypeBuilderFwd.h"

namespace engine {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;

    static void Describe(TypeBuilder<Keyframe>& type);
};

struct Curve {
    std::vector<Keyframe> keys;  // in time order (unordered keys are sorted when evaluated)

    // 0 for an empty curve.
    float Evaluate(float time) const;
    float StartTime() const;
    float EndTime() const;

    static Curve Constant(float t0, float t1, float value);
    static Curve Linear(float t0, float v0, float t1, float v1);
    static Curve EaseInOut(float t0, float v0, float t1, float v1);

    static void Describe(TypeBuilder<Curve>& type);
};

}  // namespace engine
