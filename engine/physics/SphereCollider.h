// A sphere of `radius` around `center`; the world radius follows the largest scale axis.
#pragma once
#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider final : public Collider {
public:
    float Radius() const { return m_radius; }
    void SetRadius(float radius) { m_radius = radius; }
    Vector3 WorldCenter() const;
    float WorldRadius() const;

    engine::Bounds Bounds() const override;
    float Intersect(const Ray& ray, float maxDistance, Vector3* normal) const override;

    static void Describe(TypeBuilder<SphereCollider>& type);

private:
    float m_radius = 0.5f;
};

}  // namespace engine
