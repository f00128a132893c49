// Physics2D: point and ray queries against the enabled 2D colliders of active objects.
// Results run front to back: higher sorting order first (the first DrawOrder component on the
// collider's object, a sprite renderer; none counts as 0), then lower world z, then the
// later-created object.
// World shapes are cached per collider; a uniform grid over their bounds is rebuilt only
// when a collider moved, changed shape or joined/left. A collider whose world shape is not
// finite (an infinite size or scale, NaN anywhere) is hit by nothing, and a point or ray
// that is not finite hits nothing.
#pragma once
#include <limits>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Collider2D;

struct RaycastHit2D {
    Collider2D* collider = nullptr;
    Vector2 point;
    Vector2 normal;
    float distance = 0;

    explicit operator bool() const { return collider != nullptr; }
};

class Physics2D {
public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // The front-most collider containing the point, or nullptr.
    static Collider2D* OverlapPoint(Vector2 point);
    static std::vector<Collider2D*> OverlapPointAll(Vector2 point);
    // The first collider along the ray (nearest; front-most among equals). A zero direction
    // is a point query at origin. A ray starting inside a collider hits it at distance 0.
    static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance = kInfinity);
    static std::vector<RaycastHit2D> RaycastAll(Vector2 origin, Vector2 direction,
                                                float distance = kInfinity);

    // True when a is in front of b in query order.
    static bool InFront(const Collider2D& a, const Collider2D& b);
    // A renderer's sorting order changed (or a renderer came or went).
    static void MarkOrderDirty();
    static size_t ColliderCount();

    // Engine side, called by the colliders.
    static void Register(Collider2D& collider);
    static void Unregister(Collider2D& collider);
    static void MarkShapesDirty();
};

}  // namespace engine
