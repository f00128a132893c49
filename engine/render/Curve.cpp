/*
 * Evaluates keyframe curves and builds a few common two-key shapes. Evaluate relies on
 * EvaluateSorted, which needs keys in time order, and sorts a copy when they are not, so the
 * stored keys stay as they are. StartTime and EndTime search for the extremes and accept keys in
 * any order too.
 */
#include "engine/render/Curve.h"

#include <algorithm>
#include <cmath>

#include "engine/reflect/TypeBuilder.h"

namespace engine {

void Keyframe::Describe(TypeBuilder<Keyframe>& type) {
    type.Field("time", &Keyframe::time)
        .Field("value", &Keyframe::value)
        .Field("inTangent", &Keyframe::inTangent)
        .Field("outTangent", &Keyframe::outTangent);
}

void Curve::Describe(TypeBuilder<Curve>& type) {
    type.Field("keys", &Curve::keys);
}

namespace {

bool ByTime(const Keyframe& a, const Keyframe& b) {
    return a.time < b.time;
}

float EvaluateSorted(const std::vector<Keyframe>& k, float t) {
    if (k.empty()) return 0;
    if (t <= k.front().time) return k.front().value;
    if (t >= k.back().time) return k.back().value;
    // The first key strictly later than t. For a finite t the returns above put it strictly
    // between the first and last times, so both neighbours exist.
    auto next = std::upper_bound(k.begin(), k.end(), t,
                                 [](float time, const Keyframe& key) { return time < key.time; });
    const Keyframe& a = *(next - 1);
    const Keyframe& b = *next;
    float dt = b.time - a.time;
    if (dt <= 0) return b.value;
    if (std::isinf(a.outTangent) || std::isinf(b.inTangent)) return a.value;
    float s = (t - a.time) / dt;
    float s2 = s * s, s3 = s2 * s;
    float h00 = 2 * s3 - 3 * s2 + 1;
    float h10 = s3 - 2 * s2 + s;
    float h01 = -2 * s3 + 3 * s2;
    float h11 = s3 - s2;
    // Tangents are slopes per unit of time while s runs 0 to 1, hence the factor dt. Keys (0, 0)
    // and (2, 4) with tangents 2, at t = 1: s = 0.5, giving 0 + 0.5 + 2 - 0.5 = 2.
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

}  // namespace

float Curve::Evaluate(float time) const {
    if (std::is_sorted(keys.begin(), keys.end(), ByTime)) return EvaluateSorted(keys, time);
    std::vector<Keyframe> sorted = keys;
    // Stable, so keys that share a time keep their listed order and a jump between them keeps its
    // direction.
    std::stable_sort(sorted.begin(), sorted.end(), ByTime);
    return EvaluateSorted(sorted, time);
}

float Curve::StartTime() const {
    if (keys.empty()) return 0;
    return std::min_element(keys.begin(), keys.end(), ByTime)->time;
}

float Curve::EndTime() const {
    if (keys.empty()) return 0;
    return std::max_element(keys.begin(), keys.end(), ByTime)->time;
}

Curve Curve::Constant(float t0, float t1, float value) {
    return {{{t0, value, 0, 0}, {t1, value, 0, 0}}};
}

Curve Curve::Linear(float t0, float v0, float t1, float v1) {
    // Equal times would divide by zero, so they get a flat slope.
    float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0;
    return {{{t0, v0, slope, slope}, {t1, v1, slope, slope}}};
}

Curve Curve::EaseInOut(float t0, float v0, float t1, float v1) {
    return {{{t0, v0, 0, 0}, {t1, v1, 0, 0}}};
}

}  // namespace engine
