/*
 * Runs a timed sequence that waits, shows the target, waits again and hides it, repeating while
 * the loop flag is set. It starts on the first frame, and only if BlinkOnStart is set.
 */
#include "game/scene_objects/BlinkEyeFunction.h"

#include "engine/core/Log.h"
#include "engine/reflect/FieldChecks.h"
#include "engine/reflect/TypeBuilder.h"

namespace game {

void BlinkEyeFunction::Describe(engine::TypeBuilder<BlinkEyeFunction>& type) {
    type.Field("BlinkOnStart", &BlinkEyeFunction::BlinkOnStart);
    type.Field("LoopBlinkEye", &BlinkEyeFunction::LoopBlinkEye);
    type.Field("BlinkOnDuration", &BlinkEyeFunction::BlinkOnDuration,
               engine::NumbersIn{-86400, 86400});
    type.Field("BlinkOffDuration", &BlinkEyeFunction::BlinkOffDuration,
               engine::NumbersIn{-86400, 86400});
    type.Field("TargetBlinkEyeObject", &BlinkEyeFunction::TargetBlinkEyeObject);
}

void BlinkEyeFunction::OnFirstFrame() {
    if (BlinkOnStart) StartCountdown();
}

void BlinkEyeFunction::StartCountdown() {
    if (!TargetBlinkEyeObject) {
        engine::Log::Warning("BlinkEyeFunction: " + Owner().Name() + " has no blink target");
        return;
    }
    StartSequence(Blink());
}

engine::Sequence BlinkEyeFunction::Blink() {
    do {
        // The names read the other way round: this is the wait before the target shows, the next
        // one the time it stays visible. The defaults give 1.5 s hidden and 0.2 s shown, a round
        // of 1.7 s.
        co_await engine::WaitSeconds(BlinkOnDuration);
        // Checked again after each wait, because the target can be destroyed while the sequence
        // sleeps.
        if (TargetBlinkEyeObject) TargetBlinkEyeObject->SetActive(true);
        co_await engine::WaitSeconds(BlinkOffDuration);
        if (TargetBlinkEyeObject) TargetBlinkEyeObject->SetActive(false);
        // The target went away: nothing is left to blink.
        if (!TargetBlinkEyeObject) co_return;
    } while (LoopBlinkEye);
}

}  // namespace game
