/*
 * Implements the parts of a component that reach its owner or the installed method directory.
 */
#include "engine/core/Component.h"

#include "engine/core/MethodDirectory.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace engine {

engine::Transform& Component::Transform() const {
    return m_owner->Transform();
}

void Component::SetEnabled(bool enabled) {
    if (m_enabled == enabled) return;
    m_enabled = enabled;
    // Before the owner is built only the flag changes, without a callback.
    if (m_owner && m_owner->IsBuilt()) OnEnabledChanged();
}

bool Component::IsActiveAndEnabled() const {
    return m_enabled && m_owner && m_owner->IsActiveInHierarchy();
}

const std::string& Component::TypeName() const {
    // Static, so that the returned reference outlives the call.
    static const std::string none;
    const MethodDirectory* directory = MethodDirectory::Installed();
    return directory ? directory->TypeNameOf(*this) : none;
}

}  // namespace engine
