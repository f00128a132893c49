/*
 * Answers 3D ray and segment queries by testing the ray against each registered collider in turn.
 * RaycastAll does the work: it makes the direction unit length, collects the hits and sorts them;
 * Raycast takes the first of these, and Linecast turns a segment into a ray with a length limit.
 * The list holds raw pointers, so a collider must be unregistered before it is destroyed.
 */
#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"

namespace engine {

namespace {
struct Registry {
    std::vector<Collider*> colliders;
};

std::vector<Collider*>& Colliders() {
    return Runtime::Get<Registry>().colliders;
}
}  // namespace

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance) {
    std::vector<RaycastHit> hits;
    auto finite = [](Vector3 v) {
        return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
    };
    // The check below is written as !(maxDistance >= 0) so that NaN is refused along with negative
    // limits, while infinity passes.
    Vector3 dir = ray.direction.Normalized();
    // A ray that is not finite hits nothing.
    if (dir == Vector3{} || !(maxDistance >= 0) || !finite(ray.origin) || !finite(dir)) return hits;
    Ray unit{ray.origin, dir};
    for (Collider* c : Colliders()) {
        Vector3 normal;
        float t = c->Intersect(unit, maxDistance, &normal);
        if (t >= 0) hits.push_back({c, unit.GetPoint(t), normal, t});
    }
    std::sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
        if (a.distance != b.distance) return a.distance < b.distance;
        return a.collider->Owner().CreationIndex() > b.collider->Owner().CreationIndex();
    });
    return hits;
}

bool Physics::Raycast(const Ray& ray, RaycastHit* hit, float maxDistance) {
    auto hits = RaycastAll(ray, maxDistance);
    if (hits.empty()) {
        if (hit) *hit = {};
        return false;
    }
    if (hit) *hit = hits.front();
    return true;
}

bool Physics::Linecast(Vector3 start, Vector3 end, RaycastHit* hit) {
    Vector3 d = end - start;
    float len = d.Length();
    // Too short to give a direction, so it counts as a miss. Otherwise (0,0,0) to (3,0,4) casts
    // along (0.6,0,0.8) with limit 5.
    if (len <= 1e-12f) {
        if (hit) *hit = {};
        return false;
    }
    return Raycast({start, d / len}, hit, len);
}

size_t Physics::ColliderCount() {
    return Colliders().size();
}

void Physics::Register(Collider& collider) {
    collider.m_registered = true;
    Colliders().push_back(&collider);
}

void Physics::Unregister(Collider& collider) {
    collider.m_registered = false;
    std::erase(Colliders(), &collider);
}

}  // namespace engine
