/*
 * Gives the 3D collider its box shape. Bounds wraps the transformed corners, and Intersect moves
 * the ray into local space and clips it against the three pairs of faces. Both read the transform
 * and size at each call and cache nothing, so a size change needs no further step.
 */
#include "engine/physics/BoxCollider.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/physics/ShapeLimits.h"
#include "engine/reflect/TypeBuilder.h"

namespace engine {

void BoxCollider::Describe(TypeBuilder<BoxCollider>& type) {
    type.Base<Collider>();
    type.Field("size", &BoxCollider::m_size, ShapeLimits::kSize);
}

engine::Bounds BoxCollider::Bounds() const {
    const Matrix4& m = Transform().LocalToWorld();
    Vector3 h = m_size * 0.5f;
    engine::Bounds b{m.MultiplyPoint(m_center), {}};
    // The bits of i pick the side on x, y and z: i = 5 gives +x, -y, +z. All eight are needed,
    // since rotation can make any corner the outermost.
    for (int i = 0; i < 8; ++i) {
        Vector3 corner{m_center.x + ((i & 1) ? h.x : -h.x), m_center.y + ((i & 2) ? h.y : -h.y),
                       m_center.z + ((i & 4) ? h.z : -h.z)};
        b.Encapsulate(m.MultiplyPoint(corner));
    }
    return b;
}

float BoxCollider::Intersect(const Ray& ray, float maxDistance, Vector3* normal) const {
    const Matrix4& m = Transform().LocalToWorld();
    Matrix4 inv = m.Inverse();
    // An affine map keeps the ray parameter, so local t is world distance.
    Vector3 o = inv.MultiplyPoint(ray.origin) - m_center;
    Vector3 d = inv.MultiplyVector(ray.direction);
    Vector3 h = m_size * 0.5f;
    const float oa[3] = {o.x, o.y, o.z}, da[3] = {d.x, d.y, d.z}, ha[3] = {h.x, h.y, h.z};
    // The ray is inside the box between the latest entry and the earliest exit. With half size
    // 0.5, origin -3 and direction 1 on an axis, that axis gives 2.5 and 3.5.
    float tEnter = -std::numeric_limits<float>::infinity();
    float tExit = std::numeric_limits<float>::infinity();
    int axis = -1;
    float sign = 0;
    for (int a = 0; a < 3; ++a) {
        // Parallel to this pair of faces, the ray lies between them for its whole length or
        // misses; dividing would be unusable.
        if (std::fabs(da[a]) < 1e-12f) {
            if (oa[a] < -ha[a] || oa[a] > ha[a]) return -1;
            continue;
        }
        float t1 = (-ha[a] - oa[a]) / da[a], t2 = (ha[a] - oa[a]) / da[a];
        float s = -1;
        if (t1 > t2) {
            std::swap(t1, t2);
            s = 1;
        }
        if (t1 > tEnter) {
            tEnter = t1;
            axis = a;
            sign = s;
        }
        tExit = std::min(tExit, t2);
        if (tEnter > tExit) return -1;
    }
    if (axis < 0 || tEnter < 0 || tEnter > maxDistance) return -1;
    if (normal) {
        // Face normals map with the inverse transpose.
        Vector3 n{inv.m[0][axis] * sign, inv.m[1][axis] * sign, inv.m[2][axis] * sign};
        *normal = n.Normalized();
    }
    return tEnter;
}

}  // namespace engine
