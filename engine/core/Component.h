// Component: a part of a scene object. Behaviours are components with a lifecycle.
#pragma once
#include <cstdint>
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
    // The world's walks over components test this instead of a dynamic cast, which costs a
    // type-name compare per step across shared libraries.
    bool IsBehaviour() const { return m_isBehaviour; }
    // Bits that another engine folder keeps on its components for quick tests of their roles
    // (the UI's kinds); engine only.
    uint8_t RoleBits() const { return m_roleBits; }
    void SetRoleBits(uint8_t bits) const { m_roleBits = bits; }

    template <class T>
    T* GetComponent() const;

protected:
    Component() = default;
    // Called after the enabled flag changed while the owner is built.
    virtual void OnEnabledChanged() {}

private:
    friend class SceneObject;
    friend class World;
    friend class Behaviour;
    SceneObject* m_owner = nullptr;
    bool m_enabled = true;
    bool m_isBehaviour = false;
    mutable uint8_t m_roleBits = 0;
};

}  // namespace engine
