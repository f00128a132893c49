// A rectangle of `size` centred on `offset` in the object's local space.
#pragma once
#include <array>

#include "engine/physics/Collider2D.h"

namespace engine {

class BoxCollider2D final : public Collider2D {
public:
    Vector2 Size() const { return m_size; }
    void SetSize(Vector2 size);
    // World corners: bottom-left, top-left, top-right, bottom-right (before rotation).
    std::array<Vector2, 4> WorldCorners() const;

    static void Describe(TypeBuilder<BoxCollider2D>& type);

protected:
    engine::Bounds UpdateWorldShape(const Matrix4& localToWorld) override;
    bool ContainsWorld(Vector2 p) const override;
    float RaycastWorld(Vector2 origin, Vector2 dir, float maxDistance,
                       Vector2* normal) const override;

private:
    Vector2 m_size{1, 1};
    std::array<Vector2, 4> m_corners{};
    // p - corner0 = u * edgeX + v * edgeY, solved through this inverse; a point is inside
    // when u and v are both in [0, 1].
    float m_inv[4] = {0, 0, 0, 0};
    bool m_degenerate = true;
};

}  // namespace engine
