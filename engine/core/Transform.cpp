/*
 * Holds the parent and child links of scene objects and derives world poses from local ones.
 * Writing a pose only marks the transform and its descendants dirty; the world matrix is rebuilt
 * when LocalToWorld is next asked for it. World rotation and scale are not cached but worked out
 * along the parent chain on each call. SetParent is the guarded way to change a parent, while
 * Unparent only cuts the link.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace engine {

void Transform::MarkChildrenDirty() {
    for (Transform* child : m_children) child->MarkDirty();
}

const Matrix4& Transform::LocalToWorld() const {
    // A clean matrix can be returned without looking at the parents, because MarkDirty passes
    // every change down to all descendants.
    if (m_dirty) {
        Matrix4 local = Matrix4::TRS(m_localPosition, m_localRotation, m_localScale);
        m_world = m_parent ? m_parent->LocalToWorld() * local : local;
        m_dirty = false;
    }
    return m_world;
}

void Transform::SetPosition(Vector3 world) {
    SetLocalPosition(m_parent ? m_parent->InverseTransformPoint(world) : world);
}

Quaternion Transform::Rotation() const {
    return m_parent ? m_parent->Rotation() * m_localRotation : m_localRotation;
}

void Transform::SetRotation(Quaternion world) {
    // Solves parent * local = world for the local rotation.
    SetLocalRotation(m_parent ? m_parent->Rotation().Inverse() * world : world);
}

Vector3 Transform::LossyScale() const {
    Vector3 s = m_localScale;
    // Multiplies the scales axis by axis and leaves rotations out, so under a rotated, unevenly
    // scaled parent this is an approximation.
    for (Transform* p = m_parent; p; p = p->m_parent) s = Vector3::Scale(s, p->m_localScale);
    return s;
}

void Transform::Unparent() {
    if (!m_parent) return;
    auto& siblings = m_parent->m_children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    // MarkDirty reads this flag instead of the list, so the two must agree or children would keep
    // stale matrices.
    m_parent->m_hasChildren = !siblings.empty();
    m_parent = nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    // IsChildOf also refuses a descendant as parent; such a loop would make every walk up the
    // chain endless.
    if (parent == m_parent || parent == this || (parent && parent->IsChildOf(this))) return;
    // Either move would leave a child behind when the dying object is freed.
    if (parent && parent->Owner().IsDestroying()) {
        Log::Warning("'" + Owner().Name() + "' cannot be put under '" + parent->Owner().Name() +
                     "': that object is being destroyed");
        return;
    }
    if (Owner().m_destroyStage == SceneObject::DestroyStage::Final) {
        Log::Warning("'" + Owner().Name() + "' cannot be moved: it is being destroyed");
        return;
    }
    World::Get().BeforeHierarchyEdit();
    // The world pose depends on the old parent chain, so it is read before the link is cut.
    Vector3 worldPos = Position();
    Quaternion worldRot = Rotation();
    Vector3 worldScale = LossyScale();
    Unparent();
    m_parent = parent;
    if (parent) {
        parent->m_children.push_back(this);
        parent->m_hasChildren = true;
    }
    if (worldPositionStays) {
        m_localPosition = parent ? parent->InverseTransformPoint(worldPos) : worldPos;
        m_localRotation = parent ? parent->Rotation().Inverse() * worldRot : worldRot;
        Vector3 ps = parent ? parent->LossyScale() : Vector3::One();
        // World scale 2 under a parent scale of 4 gives local 0.5; where the parent's scale is 0
        // the world value is taken as it is.
        auto div = [](float a, float b) { return b != 0 ? a / b : a; };
        m_localScale = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
    }
    MarkDirty();
    Owner().OnParentChanged();
}

Transform* Transform::Child(int index) const {
    if (index < 0 || index >= ChildCount()) return nullptr;
    return m_children[static_cast<size_t>(index)];
}

int Transform::SiblingIndex() const {
    if (!m_parent) return 0;
    auto& s = m_parent->m_children;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!m_parent) return;
    auto& s = m_parent->m_children;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    // Clamped after the removal: among three siblings two are left, so index 5 becomes 2, the end.
    // SetAsLastSibling relies on this, as its ChildCount is one too high by then.
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    if (m_parent) SetSiblingIndex(m_parent->ChildCount());
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        // The first child with the name is taken and there is no way back: with two children named
        // "a", "a/b" looks for "b" only under the first. An empty path gives this transform
        // itself.
        for (Transform* child : current->m_children)
            if (child->Owner().Name() == name) {
                next = child;
                break;
            }
        if (!next) return nullptr;
        current = next;
        if (slash == std::string_view::npos) break;
        path = path.substr(slash + 1);
    }
    return const_cast<Transform*>(current);
}

bool Transform::IsChildOf(const Transform* other) const {
    // The walk begins at this transform, so it counts as a child of itself.
    for (const Transform* p = this; p; p = p->m_parent)
        if (p == other) return true;
    return false;
}

Transform& Transform::Root() {
    Transform* t = this;
    while (t->m_parent) t = t->m_parent;
    return *t;
}

}  // namespace engine
