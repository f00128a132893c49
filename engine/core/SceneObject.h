// SceneObject: a named entity of a loaded scene with a transform, an active flag and
// components. Objects are made and owned by the World.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ObjectMemory.h"
#include "engine/core/Transform.h"

namespace engine {

class SceneObject final : public Object {
public:
    // In the object memory with the components themselves.
    using ComponentList =
        std::vector<std::unique_ptr<Component>, ObjectAllocator<std::unique_ptr<Component>>>;

    ~SceneObject() override;

    const std::string& Name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    const std::string& Tag() const { return *m_tag; }
    void SetTag(std::string tag);
    bool CompareTag(std::string_view tag) const { return *m_tag == tag; }

    bool IsActiveSelf() const { return m_activeSelf; }
    bool IsActiveInHierarchy() const { return m_activeInHierarchy; }
    void SetActive(bool active);

    engine::Transform& Transform() const { return *m_transform; }

    template <class T>
    T* GetComponent() const {
        for (auto& c : m_components)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : m_components)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // This object first, then its children depth first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !m_activeInHierarchy) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto* child : m_transform->Children())
            if (auto* t = child->Owner().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const engine::Transform* t = m_transform; t; t = t->Parent())
            if (auto* c = t->Owner().GetComponent<T>()) return c;
        return nullptr;
    }

    // Adds a component; on a built, active object its lifecycle starts at once.
    template <class T, class... A>
    T& AddComponent(A&&... args) {
        auto owned = std::make_unique<T>(std::forward<A>(args)...);
        T& ref = *owned;
        AddComponent(std::unique_ptr<Component>(std::move(owned)));
        return ref;
    }
    Component& AddComponent(std::unique_ptr<Component> component);
    const ComponentList& Components() const { return m_components; }

    uint64_t CreationIndex() const { return m_creationIndex; }
    // The scene that built this object (World::kKeepAliveScene once kept across loads).
    int SceneId() const { return m_sceneId; }
    bool IsBuilt() const { return m_built; }
    // From when the end-of-frame flush takes it until it is freed.
    bool IsDestroying() const { return m_destroyStage != DestroyStage::None; }

    // Engine only.
    void OnParentChanged();

private:
    friend class World;
    friend class DestroyQueue;
    friend class engine::Transform;  // refuses moves onto or out of dying objects

    // Marked, then Disabled once its OnDisabled ran: dying, but a callback may still move it
    // out to a live object, and then it lives on. Final: its OnDestroyed has begun; it goes,
    // and stays where it is.
    enum class DestroyStage : uint8_t { None, Marked, Disabled, Final };

    explicit SceneObject(std::string name);

    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !m_activeInHierarchy) return;
        for (auto& c : m_components)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (auto* child : m_transform->Children())
            child->Owner().CollectInChildren(out, includeInactive);
    }

    std::string m_name;
    const std::string* m_tag;  // one shared copy of each tag: a scene has only a few
    bool m_activeSelf = true;
    bool m_activeInHierarchy = false;  // set when built
    bool m_built = false;
    DestroyStage m_destroyStage = DestroyStage::None;
    int m_sceneId = 0;
    uint64_t m_creationIndex = 0;
    size_t m_slot = 0;
    engine::Transform* m_transform = nullptr;
    ComponentList m_components;
};

template <class T>
T* Component::GetComponent() const {
    return m_owner->GetComponent<T>();
}

}  // namespace engine
