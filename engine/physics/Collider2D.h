// Collider2D: the base of the 2D shapes that pointer routing and Physics2D queries hit.
// Only enabled colliders on active objects take part. Shapes follow their transform
// (position, rotation and scale, parents included); the world shape is cached and
// recomputed when the transform's version or the shape changes.
#pragma once
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/physics/Bounds.h"
#include "engine/reflect/TypeBuilderFwd.h"

namespace engine {

namespace detail {
struct Collider2DAccess;
}

class Collider2D : public Behaviour {
public:
    ~Collider2D() override;

    Vector2 Offset() const { return m_offset; }
    void SetOffset(Vector2 offset);

    // World-space axis-aligned bounds (z is the object's world z, zero thickness).
    engine::Bounds Bounds() const;
    bool OverlapPoint(Vector2 worldPoint) const;
    // Distance along unitDirection from origin to the shape (0 when origin is inside), or a
    // negative number when the shape is not reached within maxDistance.
    float RaycastDistance(Vector2 origin, Vector2 unitDirection, float maxDistance,
                          Vector2* normal = nullptr) const;

    static void Describe(TypeBuilder<Collider2D>& type);

protected:
    Collider2D() = default;
    void OnEnabled() override;
    void OnDisabled() override;
    // Fields changed: the cached world shape is stale.
    void MarkShapeDirty();

    // Recomputes the world shape for the given local-to-world matrix; returns its bounds.
    virtual engine::Bounds UpdateWorldShape(const Matrix4& localToWorld) = 0;
    virtual bool ContainsWorld(Vector2 p) const = 0;
    virtual float RaycastWorld(Vector2 origin, Vector2 dir, float maxDistance,
                               Vector2* normal) const = 0;

    Vector2 m_offset;

private:
    friend class Physics2D;
    friend struct detail::Collider2DAccess;
    // True when the world shape was recomputed.
    bool Refresh() const;

    mutable uint64_t m_seenTransformVersion = 0;
    mutable uint64_t m_seenShapeVersion = 0;
    mutable engine::Bounds m_bounds;
    uint64_t m_shapeVersion = 1;
    size_t m_physicsSlot = 0;   // in Physics2D's list of colliders
    bool m_registered = false;  // last: a shape's own fields fill the space behind it
};

namespace detail {
// Shared by the polygonal shapes: crossing-number test and edge ray cast over a closed
// outline in world space.
bool PolygonContains(const Vector2* points, size_t count, Vector2 p);
float PolygonRaycast(const Vector2* points, size_t count, Vector2 origin, Vector2 dir,
                     float maxDistance, Vector2* normal);
}  // namespace detail

}  // namespace engine
