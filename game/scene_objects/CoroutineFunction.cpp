/*
 * Waits, invokes the event list, and repeats while the loop flag is set. Every StartCountdown
 * begins its own sequence, so two calls on a looping object make the list run twice per Duration.
 */
#include "game/scene_objects/CoroutineFunction.h"

#include "engine/core/SceneObject.h"
#include "engine/reflect/FieldChecks.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/reflect/TypeRegistry.h"

namespace game {

void CoroutineFunction::Describe(engine::TypeBuilder<CoroutineFunction>& type) {
    type.Field("PlayCoroutineOnStart", &CoroutineFunction::PlayCoroutineOnStart);
    type.Field("LoopCoroutine", &CoroutineFunction::LoopCoroutine);
    type.Field("Duration", &CoroutineFunction::Duration, engine::NumbersIn{-86400, 86400});
    type.Field("CoroutineEvent", &CoroutineFunction::CoroutineEvent);
    type.Method("StartCountdown", &CoroutineFunction::StartCountdown);
}

void CoroutineFunction::OnFirstFrame() {
    if (PlayCoroutineOnStart) StartCountdown();
}

void CoroutineFunction::StartCountdown() {
    StartSequence(Countdown());
}

engine::Sequence CoroutineFunction::Countdown() {
    do {
        co_await engine::WaitSeconds(Duration);
        // The loop flag is read after this call, so an action that clears it ends the loop at
        // once.
        CoroutineEvent.Invoke();
    } while (LoopCoroutine);
}

}  // namespace game
