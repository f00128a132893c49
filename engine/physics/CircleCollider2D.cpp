/*
 * Gives the 2D collider a circle, caching its world centre and radius in UpdateWorldShape for the
 * point and ray tests to read.
 */
#include "engine/physics/CircleCollider2D.h"

#include <cmath>

#include "engine/physics/ShapeLimits.h"
#include "engine/reflect/TypeBuilder.h"

namespace engine {

void CircleCollider2D::Describe(TypeBuilder<CircleCollider2D>& type) {
    type.Base<Collider2D>();
    type.Field("radius", &CircleCollider2D::m_radius, ShapeLimits::kSize);
}

void CircleCollider2D::SetRadius(float radius) {
    m_radius = radius;
    MarkShapeDirty();
}

Vector2 CircleCollider2D::WorldCenter() const {
    // Called for its side effect: it refreshes the cached centre if the transform or shape
    // changed.
    Bounds();
    return m_center;
}

float CircleCollider2D::WorldRadius() const {
    Bounds();
    return m_worldRadius;
}

engine::Bounds CircleCollider2D::UpdateWorldShape(const Matrix4& m) {
    Vector3 c = m.MultiplyPoint(Vector3(m_offset));
    // The length of a transformed unit axis is its scale whatever the rotation. Scales 2 and 3
    // with radius 0.5 give a world radius of 1.5.
    float sx = m.MultiplyVector({1, 0, 0}).Length();
    float sy = m.MultiplyVector({0, 1, 0}).Length();
    m_center = c.XY();
    m_worldRadius = std::fabs(m_radius) * std::max(sx, sy);
    return {c, {m_worldRadius, m_worldRadius, 0}};
}

bool CircleCollider2D::ContainsWorld(Vector2 p) const {
    Vector2 d = p - m_center;
    return Vector2::Dot(d, d) <= m_worldRadius * m_worldRadius;
}

float CircleCollider2D::RaycastWorld(Vector2 o, Vector2 dir, float maxDistance,
                                     Vector2* normal) const {
    Vector2 oc = o - m_center;
    // Solves t*t + 2*b*t + c = 0, which holds only for a unit dir. From 5 units away, aimed at a
    // circle of radius 1, b = -5, c = 24, disc = 1 and t = 4.
    float b = Vector2::Dot(oc, dir);
    float c = Vector2::Dot(oc, oc) - m_worldRadius * m_worldRadius;
    float disc = b * b - c;
    if (disc < 0) return -1;
    float t = -b - std::sqrt(disc);
    if (t < 0 || t > maxDistance) return -1;
    if (normal) {
        Vector2 n = o + dir * t - m_center;
        // A zero radius leaves no direction from the centre, so the normal then faces back along
        // the ray.
        float len = n.Length();
        *normal = len > 0 ? n / len : -dir;
    }
    return t;
}

}  // namespace engine
