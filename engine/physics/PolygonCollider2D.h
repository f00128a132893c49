// A closed outline through `points` (local space, shifted by `offset`); fewer than three
// points hit nothing. Concave outlines are fine.
#pragma once
#include <vector>

#include "engine/physics/Collider2D.h"

namespace engine {

class PolygonCollider2D final : public Collider2D {
public:
    const std::vector<Vector2>& Points() const { return m_points; }
    void SetPoints(std::vector<Vector2> points);
    const std::vector<Vector2>& WorldPoints() const;

    static void Describe(TypeBuilder<PolygonCollider2D>& type);

protected:
    engine::Bounds UpdateWorldShape(const Matrix4& localToWorld) override;
    bool ContainsWorld(Vector2 p) const override;
    float RaycastWorld(Vector2 origin, Vector2 dir, float maxDistance,
                       Vector2* normal) const override;

private:
    std::vector<Vector2> m_points{{-0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, -0.5f}};
    std::vector<Vector2> m_world;
};

}  // namespace engine
