/*
 * Destroys the configured object rather than its own; an unset or already destroyed target reads
 * as none, and the call does nothing.
 */
#include "game/scene_objects/DestroyTarget.h"

#include "engine/core/World.h"
#include "engine/reflect/TypeBuilder.h"

namespace game {

void DestroyTarget::Describe(engine::TypeBuilder<DestroyTarget>& type) {
    type.Field("Target", &DestroyTarget::Target);
    type.Method("DestroyTargetObject", &DestroyTarget::DestroyTargetObject);
}

void DestroyTarget::DestroyTargetObject() {
    if (Target) engine::Destroy(*Target);
}

}  // namespace game
