// Position, rotation and scale of a scene object, relative to its parent.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Transform final : public Component {
public:
    Vector3 LocalPosition() const { return m_localPosition; }
    void SetLocalPosition(Vector3 p) {
        m_localPosition = p;
        MarkDirty();
    }
    Quaternion LocalRotation() const { return m_localRotation; }
    void SetLocalRotation(Quaternion q) {
        m_localRotation = q;
        MarkDirty();
    }
    Vector3 LocalEulerAngles() const { return m_localRotation.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }
    Vector3 LocalScale() const { return m_localScale; }
    void SetLocalScale(Vector3 s) {
        m_localScale = s;
        MarkDirty();
    }

    Vector3 Position() const { return LocalToWorld().Translation(); }
    void SetPosition(Vector3 world);
    Quaternion Rotation() const;
    void SetRotation(Quaternion world);
    Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
    void SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::Euler(degrees)); }
    Vector3 LossyScale() const;

    Vector3 Right() const { return Rotation().Rotate({1, 0, 0}); }
    Vector3 Up() const { return Rotation().Rotate({0, 1, 0}); }
    Vector3 Forward() const { return Rotation().Rotate({0, 0, 1}); }

    const Matrix4& LocalToWorld() const;
    Matrix4 WorldToLocal() const { return LocalToWorld().Inverse(); }
    Vector3 TransformPoint(Vector3 local) const { return LocalToWorld().MultiplyPoint(local); }
    Vector3 InverseTransformPoint(Vector3 world) const {
        return WorldToLocal().MultiplyPoint(world);
    }
    Vector3 TransformDirection(Vector3 d) const { return Rotation().Rotate(d); }
    Vector3 TransformVector(Vector3 v) const { return LocalToWorld().MultiplyVector(v); }

    Transform* Parent() const { return m_parent; }
    // Re-parents; keeps the world pose when worldPositionStays. nullptr makes a root.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    const std::vector<Transform*>& Children() const { return m_children; }
    int ChildCount() const { return static_cast<int>(m_children.size()); }
    Transform* Child(int index) const;
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    // Direct child by name, or a "a/b/c" path of names.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform* other) const;
    Transform& Root();

    // Bumped whenever this transform or one of its parents moves; lets caches notice.
    uint64_t Version() const { return m_version; }
    // The newest version handed out to any transform: unchanged means nothing has moved.
    static uint64_t LatestVersion() { return s_versionCounter; }

private:
    friend class SceneObject;
    friend class World;
    // Inline: animation writes thousands of poses a frame, mostly to transforms without children.
    void MarkDirty() {
        m_dirty = true;
        m_version = ++s_versionCounter;
        if (m_hasChildren) MarkChildrenDirty();
    }
    void MarkChildrenDirty();
    // Leaves the parent's child list, if it has a parent: a root from here on.
    void Unparent();

    // The process's, not a runtime's: stamps only ever need to differ from each other.
    static inline uint64_t s_versionCounter = 1;

    // What a pose write touches comes first, side by side: the flags, the stamp and the
    // rotation, the one pose turned most. A flag tells whether there are children, so the
    // write need not read the child list. With the life token in front, writing a rotation
    // touches two cache lines of a transform wherever it lies, where it touched two or three;
    // at thousands of poses a frame that is most of the frame. The cached matrix comes last.
    mutable bool m_dirty = true;
    bool m_hasChildren = false;  // m_children is not empty
    uint64_t m_version = 1;
    Quaternion m_localRotation{};
    std::vector<Transform*> m_children;
    Vector3 m_localPosition{};
    Vector3 m_localScale{1, 1, 1};
    Transform* m_parent = nullptr;
    mutable Matrix4 m_world;
};

}  // namespace engine
