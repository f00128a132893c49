// Collider: the base of the 3D shapes that Physics ray and line casts (and pointer routing on
// 3D stages) hit. Only enabled colliders on active objects take part.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/physics/Bounds.h"
#include "engine/physics/Ray.h"
#include "engine/reflect/TypeBuilderFwd.h"

namespace engine {

class Collider : public Behaviour {
public:
    ~Collider() override;

    Vector3 Center() const { return m_center; }
    void SetCenter(Vector3 center) { m_center = center; }

    virtual engine::Bounds Bounds() const = 0;
    // Distance along ray (unit direction) to where it enters the shape, or a negative
    // number when it misses within maxDistance or starts inside the shape.
    virtual float Intersect(const Ray& ray, float maxDistance, Vector3* normal) const = 0;

    static void Describe(TypeBuilder<Collider>& type);

protected:
    Collider() = default;
    void OnEnabled() override;
    void OnDisabled() override;

    Vector3 m_center;

private:
    friend class Physics;
    bool m_registered = false;
};

}  // namespace engine
