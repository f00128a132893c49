/*
 * Turns the local outline into world-space points and leaves the hit tests to the shared polygon
 * helpers. UpdateWorldShape fills m_world, and ContainsWorld and RaycastWorld read it as it
 * stands, so the shape has to be refreshed before either runs. A change of points marks the shape
 * dirty.
 */
#include "engine/physics/PolygonCollider2D.h"

#include "engine/physics/ShapeLimits.h"
#include "engine/reflect/TypeBuilder.h"

namespace engine {

void PolygonCollider2D::Describe(TypeBuilder<PolygonCollider2D>& type) {
    type.Base<Collider2D>();
    type.Field("points", &PolygonCollider2D::m_points, ShapeLimits::kPlace);
}

void PolygonCollider2D::SetPoints(std::vector<Vector2> points) {
    m_points = std::move(points);
    MarkShapeDirty();
}

// Bounds() is called for its refresh of m_world; its result is dropped.
const std::vector<Vector2>& PolygonCollider2D::WorldPoints() const {
    Bounds();
    return m_world;
}

engine::Bounds PolygonCollider2D::UpdateWorldShape(const Matrix4& m) {
    m_world.resize(m_points.size());
    float z = m.Translation().z;
    if (m_points.empty()) return {{m.Translation()}, {}};
    // Starts at the first point, so the box never stretches to a place outside the outline.
    engine::Bounds b{m.MultiplyPoint(Vector3(m_points[0] + m_offset)), {}};
    for (size_t i = 0; i < m_points.size(); ++i) {
        Vector3 w = m.MultiplyPoint(Vector3(m_points[i] + m_offset));
        m_world[i] = w.XY();
        b.Encapsulate(w);
    }
    // A tilted object gives its points different z values; the box is flattened to the object's
    // own z, which orders 2D queries.
    b.center.z = z;
    b.extents.z = 0;
    return b;
}

bool PolygonCollider2D::ContainsWorld(Vector2 p) const {
    return detail::PolygonContains(m_world.data(), m_world.size(), p);
}

float PolygonCollider2D::RaycastWorld(Vector2 origin, Vector2 dir, float maxDistance,
                                      Vector2* normal) const {
    return detail::PolygonRaycast(m_world.data(), m_world.size(), origin, dir, maxDistance, normal);
}

}  // namespace engine
