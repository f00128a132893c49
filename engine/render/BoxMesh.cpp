#include "engine/render/BoxMesh.h"

#include <algorithm>

#include "engine/core/LiveList.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/reflect/TypeBuilder.h"

namespace engine {

namespace {
LiveList<BoxMesh>& Registry() {
    return Runtime::Get<LiveList<BoxMesh>>();
}
}  // namespace

BoxMesh::BoxMesh() {
    Registry().Add(this, m_liveSlot);
}

BoxMesh::~BoxMesh() {
    Registry().Remove(m_liveSlot);
}

std::vector<BoxMesh*> BoxMesh::OnActiveObjects() {
    std::vector<BoxMesh*> out;
    for (BoxMesh* box : Registry().Items()) {
        const SceneObject& o = box->Owner();
        if (o.IsBuilt() && !o.IsDestroying() && o.IsActiveInHierarchy()) out.push_back(box);
    }
    // Made in object order unless a box was added to an older object later on. Boxes of one
    // object keep the order they were added in, which is their order on the object.
    auto older = [](const BoxMesh* a, const BoxMesh* b) {
        return a->Owner().CreationIndex() < b->Owner().CreationIndex();
    };
    if (!std::is_sorted(out.begin(), out.end(), older))
        std::stable_sort(out.begin(), out.end(), older);
    return out;
}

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
