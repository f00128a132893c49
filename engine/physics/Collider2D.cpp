/*
 * Holds what the 2D shapes share: registration with Physics2D, a lazily rebuilt world shape, and
 * polygon helpers. Public queries call Refresh first and then the virtual shape tests, which rely
 * on the cache being current. Changes to a shape must go through MarkShapeDirty, or the old cache
 * stays in use.
 */
#include "engine/physics/Collider2D.h"

#include <cmath>
#include <limits>

#include "engine/core/SceneObject.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/ShapeLimits.h"
#include "engine/reflect/TypeBuilder.h"

namespace engine {

Collider2D::~Collider2D() {
    if (m_registered) Physics2D::Unregister(*this);
}

void Collider2D::Describe(TypeBuilder<Collider2D>& type) {
    type.Field("offset", &Collider2D::m_offset, ShapeLimits::kPlace);
}

void Collider2D::SetOffset(Vector2 offset) {
    m_offset = offset;
    MarkShapeDirty();
}

void Collider2D::MarkShapeDirty() {
    // The counter makes this collider rebuild at its next query; the call below tells Physics2D
    // that some shape changed.
    ++m_shapeVersion;
    Physics2D::MarkShapesDirty();
}

void Collider2D::OnEnabled() {
    if (!m_registered) Physics2D::Register(*this);
}

void Collider2D::OnDisabled() {
    if (m_registered) Physics2D::Unregister(*this);
}

// Compares the transform and shape versions with those of the last rebuild, and returns true only
// when it rebuilt.
bool Collider2D::Refresh() const {
    const engine::Transform& t = Transform();
    if (t.Version() == m_seenTransformVersion && m_shapeVersion == m_seenShapeVersion) return false;
    m_seenTransformVersion = t.Version();
    m_seenShapeVersion = m_shapeVersion;
    m_bounds = const_cast<Collider2D*>(this)->UpdateWorldShape(t.LocalToWorld());
    return true;
}

engine::Bounds Collider2D::Bounds() const {
    Refresh();
    return m_bounds;
}

bool Collider2D::OverlapPoint(Vector2 worldPoint) const {
    Refresh();
    // The cheap box test comes first and spares the exact test for distant points.
    return m_bounds.Contains2D(worldPoint) && ContainsWorld(worldPoint);
}

float Collider2D::RaycastDistance(Vector2 origin, Vector2 unitDirection, float maxDistance,
                                  Vector2* normal) const {
    Refresh();
    // An origin inside the shape is a hit at distance 0, unlike the 3D Intersect, which reports a
    // miss.
    if (ContainsWorld(origin)) {
        if (normal) *normal = -unitDirection;
        return 0;
    }
    return RaycastWorld(origin, unitDirection, maxDistance, normal);
}

namespace detail {

// Counts the edges crossed to the right of p; an odd count means inside.
bool PolygonContains(const Vector2* pts, size_t n, Vector2 p) {
    if (n < 3) return false;
    bool inside = false;
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const Vector2& a = pts[i];
        const Vector2& b = pts[j];
        // One strict comparison for both ends counts a shared vertex once and skips horizontal
        // edges, so the division below never meets a zero.
        if ((a.y > p.y) != (b.y > p.y)) {
            float x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
            if (p.x < x) inside = !inside;
        }
    }
    return inside;
}

float PolygonRaycast(const Vector2* pts, size_t n, Vector2 o, Vector2 d, float maxDistance,
                     Vector2* normal) {
    if (n < 3) return -1;
    float best = std::numeric_limits<float>::infinity();
    Vector2 bestNormal;
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        Vector2 a = pts[j], e = pts[i] - pts[j];
        float denom = d.x * e.y - d.y * e.x;  // cross(d, e)
        if (std::fabs(denom) < 1e-12f) continue;
        Vector2 ao = a - o;
        // Solves o + t*d = a + s*e, where s from 0 to 1 lies on the edge. From (0,0) along (1,0),
        // the edge (3,-1) to (3,1) gives t = 3 and s = 0.5.
        float t = (ao.x * e.y - ao.y * e.x) / denom;
        float s = (ao.x * d.y - ao.y * d.x) / denom;
        if (t < 0 || s < 0 || s > 1 || t >= best) continue;
        best = t;
        Vector2 nrm{e.y, -e.x};
        // Turned against the ray, so the result does not depend on the winding of the points.
        if (Vector2::Dot(nrm, d) > 0) nrm = -nrm;
        float len = nrm.Length();
        bestNormal = len > 0 ? nrm / len : Vector2{};
    }
    if (best > maxDistance) return -1;
    if (normal) *normal = bestNormal;
    return best;
}

}  // namespace detail

}  // namespace engine
