#include "engine/render/BoxMesh.h"

#include "engine/core/Transform.h"
#include "engine/reflect/TypeBuilder.h"

namespace engine {

void BoxMesh::Describe(TypeBuilder<BoxMesh>& type) {
    type.Field("size", &BoxMesh::m_size).Field("color", &BoxMesh::m_color);
}

engine::Bounds BoxMesh::Bounds() const {
    const Matrix4& m = Transform().LocalToWorld();
    Vector3 h = m_size * 0.5f;
    engine::Bounds b{m.Translation(), {}};
    for (int i = 0; i < 8; ++i)
        b.Encapsulate(
            m.MultiplyPoint({(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z}));
    return b;
}

}  // namespace engine
