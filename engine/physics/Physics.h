// Physics: ray and line casts against the enabled 3D colliders of active objects. A cast
// that starts inside a collider does not hit that collider (a camera line test from a
// target inside its own collider sees only what lies between).
#pragma once
#include <limits>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/Ray.h"

namespace engine {

class Collider;

struct RaycastHit {
    Collider* collider = nullptr;
    Vector3 point;
    Vector3 normal;
    float distance = 0;

    explicit operator bool() const { return collider != nullptr; }
};

class Physics {
public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // The nearest hit; hit may be null. Later-created objects win exact ties.
    static bool Raycast(const Ray& ray, RaycastHit* hit = nullptr, float maxDistance = kInfinity);
    // Every hit, nearest first.
    static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = kInfinity);
    // The nearest collider on the segment from start to end.
    static bool Linecast(Vector3 start, Vector3 end, RaycastHit* hit = nullptr);

    static size_t ColliderCount();

    // Engine side, called by the colliders.
    static void Register(Collider& collider);
    static void Unregister(Collider& collider);
};

}  // namespace engine
