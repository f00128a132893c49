/*
 * Gives the 2D collider a rectangle that may become a parallelogram in the world. UpdateWorldShape
 * caches the corners and the inverse of the two edges, which ContainsWorld and RaycastWorld then
 * read. Those two do not refresh the cache themselves, so callers go through the base class
 * queries, which do.
 */
#include "engine/physics/BoxCollider2D.h"

#include <cmath>

#include "engine/physics/ShapeLimits.h"
#include "engine/reflect/TypeBuilder.h"

namespace engine {

void BoxCollider2D::Describe(TypeBuilder<BoxCollider2D>& type) {
    type.Base<Collider2D>();
    type.Field("size", &BoxCollider2D::m_size, ShapeLimits::kSize);
}

void BoxCollider2D::SetSize(Vector2 size) {
    m_size = size;
    MarkShapeDirty();
}

std::array<Vector2, 4> BoxCollider2D::WorldCorners() const {
    Bounds();  // refreshes the cache
    return m_corners;
}

engine::Bounds BoxCollider2D::UpdateWorldShape(const Matrix4& m) {
    Vector2 h = m_size * 0.5f;
    Vector2 local[4] = {{m_offset.x - h.x, m_offset.y - h.y},
                        {m_offset.x - h.x, m_offset.y + h.y},
                        {m_offset.x + h.x, m_offset.y + h.y},
                        {m_offset.x + h.x, m_offset.y - h.y}};
    // The bounds are flat at the transform's own z, even when a tilt gives the corners other
    // depths.
    float z = m.Translation().z;
    engine::Bounds b{m.MultiplyPoint(Vector3(local[0])), {}};
    for (int i = 0; i < 4; ++i) {
        Vector3 w = m.MultiplyPoint(Vector3(local[i]));
        m_corners[static_cast<size_t>(i)] = w.XY();
        b.Encapsulate({w.x, w.y, z});
    }
    b.center.z = z;
    b.extents.z = 0;
    Vector2 ex = m_corners[3] - m_corners[0];
    Vector2 ey = m_corners[1] - m_corners[0];
    // The cross product of the edges, zero when size or scale flattens the shape, in which case
    // nothing is divided. Edges (2,0) and (0,3) give 6 and the inverse 1/2, 0, 0, 1/3.
    float det = ex.x * ey.y - ex.y * ey.x;
    m_degenerate = std::fabs(det) < 1e-12f;
    if (!m_degenerate) {
        m_inv[0] = ey.y / det;
        m_inv[1] = -ey.x / det;
        m_inv[2] = -ex.y / det;
        m_inv[3] = ex.x / det;
    }
    return b;
}

bool BoxCollider2D::ContainsWorld(Vector2 p) const {
    if (m_degenerate) return false;
    Vector2 r = p - m_corners[0];
    float u = m_inv[0] * r.x + m_inv[1] * r.y;
    float v = m_inv[2] * r.x + m_inv[3] * r.y;
    // The tolerance keeps points on an edge inside despite rounding. It is a fraction of the edge
    // length, as u and v are.
    constexpr float eps = 1e-6f;
    return u >= -eps && u <= 1 + eps && v >= -eps && v <= 1 + eps;
}

float BoxCollider2D::RaycastWorld(Vector2 origin, Vector2 dir, float maxDistance,
                                  Vector2* normal) const {
    if (m_degenerate) return -1;
    return detail::PolygonRaycast(m_corners.data(), 4, origin, dir, maxDistance, normal);
}

}  // namespace engine
