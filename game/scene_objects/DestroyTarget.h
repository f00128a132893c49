// Destroys a configured object when an event list asks.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/TypeBuilderFwd.h"

namespace game {

class DestroyTarget final : public engine::Behaviour {
public:
    static void Describe(engine::TypeBuilder<DestroyTarget>& type);

    engine::Ref<engine::SceneObject> Target;

    void DestroyTargetObject();
};

}  // namespace game
