/*
 * Registers a 3D collider with Physics when enabled and removes it when disabled or destroyed,
 * testing m_registered so that neither call is repeated.
 */
#include "engine/physics/Collider.h"

#include "engine/physics/Physics.h"
#include "engine/physics/ShapeLimits.h"
#include "engine/reflect/TypeBuilder.h"

namespace engine {

Collider::~Collider() {
    if (m_registered) Physics::Unregister(*this);
}

void Collider::Describe(TypeBuilder<Collider>& type) {
    type.Field("center", &Collider::m_center, ShapeLimits::kPlace);
}

void Collider::OnEnabled() {
    if (!m_registered) Physics::Register(*this);
}

void Collider::OnDisabled() {
    if (m_registered) Physics::Unregister(*this);
}

}  // namespace engine
