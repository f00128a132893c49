// Component: a part of a scene object. Behaviours are components with a lifecycle.
#pragma once
#include <string>

#include "engine/core/Ref.h"

namespace engine {

class SceneObject;
class Transform;

class Component : public Object {
public:
    ~Component() override = default;

    SceneObject& Owner() const { return *m_owner; }
    engine::Transform& Transform() const;
    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    // Enabled and on an object that is active in the hierarchy.
    bool IsActiveAndEnabled() const;
    // Registered type name ("SpriteRenderer"); empty for unregistered types.
    const std::string& TypeName() const;

    template <class T>
    T* GetComponent() const;

protected:
    Component() = default;
    // Called after the enabled flag changed while the owner is built.
    virtual void OnEnabledChanged() {}

private:
    friend class SceneObject;
    friend class World;
    SceneObject* m_owner = nullptr;
    bool m_enabled = true;
};

}  // namespace engine
