/*
 * Tests rays against a sphere whose world centre and radius are worked out from the transform on
 * each call. Intersect solves the ray-sphere quadratic in a form that needs a unit direction, and
 * returns the entry distance or -1 for a miss.
 */
#include "engine/physics/SphereCollider.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/physics/ShapeLimits.h"
#include "engine/reflect/TypeBuilder.h"

namespace engine {

void SphereCollider::Describe(TypeBuilder<SphereCollider>& type) {
    type.Base<Collider>();
    type.Field("radius", &SphereCollider::m_radius, ShapeLimits::kSize);
}

Vector3 SphereCollider::WorldCenter() const {
    return Transform().TransformPoint(m_center);
}

float SphereCollider::WorldRadius() const {
    const Matrix4& m = Transform().LocalToWorld();
    // Scale (1,3,2) with radius 0.5 gives 1.5: the sphere stays round.
    float s = std::max({m.MultiplyVector({1, 0, 0}).Length(), m.MultiplyVector({0, 1, 0}).Length(),
                        m.MultiplyVector({0, 0, 1}).Length()});
    return std::fabs(m_radius) * s;
}

engine::Bounds SphereCollider::Bounds() const {
    float r = WorldRadius();
    return {WorldCenter(), {r, r, r}};
}

float SphereCollider::Intersect(const Ray& ray, float maxDistance, Vector3* normal) const {
    Vector3 c = WorldCenter();
    float r = WorldRadius();
    Vector3 oc = ray.origin - c;
    float cc = Vector3::Dot(oc, oc) - r * r;
    if (cc <= 0) return -1;  // starts inside
    float b = Vector3::Dot(oc, ray.direction);
    // Unit sphere at the origin, ray from (0,0,-5) along +z: cc = 24, b = -5, disc = 1, so t = 4.
    float disc = b * b - cc;
    if (disc < 0) return -1;
    float t = -b - std::sqrt(disc);
    if (t < 0 || t > maxDistance) return -1;
    if (normal) *normal = (ray.GetPoint(t) - c).Normalized();
    return t;
}

}  // namespace engine
