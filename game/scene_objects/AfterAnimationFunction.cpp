/*
 * Registers an event list and the method that invokes it by name, so scene data can both fill the
 * list and trigger it without knowing this class.
 */
#include "game/scene_objects/AfterAnimationFunction.h"

#include "engine/reflect/TypeBuilder.h"
#include "engine/reflect/TypeRegistry.h"

namespace game {

void AfterAnimationFunction::Describe(engine::TypeBuilder<AfterAnimationFunction>& type) {
    type.Field("AfterAnimationEvent", &AfterAnimationFunction::AfterAnimationEvent);
    type.Method("StartAfterAnimationEvent", &AfterAnimationFunction::StartAfterAnimationEvent);
}

void AfterAnimationFunction::StartAfterAnimationEvent() {
    AfterAnimationEvent.Invoke();
}

}  // namespace game
