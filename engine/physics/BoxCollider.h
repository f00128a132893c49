// A box of `size` around `center` in the object's local space (rotated and scaled with it).
#pragma once
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider final : public Collider {
public:
    Vector3 Size() const { return m_size; }
    void SetSize(Vector3 size) { m_size = size; }

    engine::Bounds Bounds() const override;
    float Intersect(const Ray& ray, float maxDistance, Vector3* normal) const override;

    static void Describe(TypeBuilder<BoxCollider>& type);

private:
    Vector3 m_size{1, 1, 1};
};

}  // namespace engine
