// A circle of `radius` around `offset`. The world radius follows the larger of the x and y
// scales, so the shape stays a circle under uneven scaling.
#pragma once
#include "engine/physics/Collider2D.h"

namespace engine {

class CircleCollider2D final : public Collider2D {
public:
    float Radius() const { return m_radius; }
    void SetRadius(float radius);
    Vector2 WorldCenter() const;
    float WorldRadius() const;

    static void Describe(TypeBuilder<CircleCollider2D>& type);

protected:
    engine::Bounds UpdateWorldShape(const Matrix4& localToWorld) override;
    bool ContainsWorld(Vector2 p) const override;
    float RaycastWorld(Vector2 origin, Vector2 dir, float maxDistance,
                       Vector2* normal) const override;

private:
    float m_radius = 0.5f;
    Vector2 m_center;
    float m_worldRadius = 0;
};

}  // namespace engine
