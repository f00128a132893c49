/*
 * Plays the finger animation as one timed sequence. Enabling the object resets the finger, target
 * and text, then starts PlayTutorial, which moves the finger, awaits ScaleFinger twice for the tap
 * and finally swaps the target for the text. The scene references are optional and are tested at
 * each use, so the timing runs on without them.
 */
#include "game/screens/FingerTutorialController.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/reflect/TypeBuilder.h"

namespace game {

void FingerTutorialController::Describe(engine::TypeBuilder<FingerTutorialController>& type) {
    type.Field("fingerRect", &FingerTutorialController::fingerRect);
    type.Field("startPos", &FingerTutorialController::startPos);
    type.Field("endPos", &FingerTutorialController::endPos);
    type.Field("waitBeforeMove", &FingerTutorialController::waitBeforeMove);
    type.Field("moveDuration", &FingerTutorialController::moveDuration);
    type.Field("waitBeforeTapScale", &FingerTutorialController::waitBeforeTapScale);
    type.Field("tapScale", &FingerTutorialController::tapScale);
    type.Field("tapDuration", &FingerTutorialController::tapDuration);
    type.Field("waitAfterTap", &FingerTutorialController::waitAfterTap);
    type.Field("waitBeforeTextShow", &FingerTutorialController::waitBeforeTextShow);
    type.Field("targetImage", &FingerTutorialController::targetImage);
    type.Field("resultText", &FingerTutorialController::resultText);
}

void FingerTutorialController::OnEnabled() {
    // A run cut off by hiding can leave the finger halfway or shrunk, so position and scale are
    // both reset before the new sequence starts.
    if (fingerRect) {
        fingerRect->SetAnchoredPosition(startPos);
        fingerRect->Owner().Transform().SetLocalScale({1, 1, 1});
    }
    if (targetImage) targetImage->SetActive(true);
    if (resultText) resultText->SetActive(false);
    StartSequence(PlayTutorial());
}

engine::Sequence FingerTutorialController::PlayTutorial() {
    co_await engine::WaitSeconds(waitBeforeMove);
    // A moveDuration of 0 skips the loop, so the division by it is never reached.
    for (float t = 0; t < moveDuration;) {
        t += engine::Time::Delta();
        // With a duration of 1, t = 0.25 puts the finger a quarter of the way. A last step to t =
        // 1.03 is clamped to 1 and does not overshoot.
        const float k = std::clamp(t / moveDuration, 0.0f, 1.0f);
        if (fingerRect) fingerRect->SetAnchoredPosition(startPos + (endPos - startPos) * k);
        co_await engine::NextFrame();
    }
    // Sets the exact end point, also when the loop did not run.
    if (fingerRect) fingerRect->SetAnchoredPosition(endPos);

    co_await engine::WaitSeconds(waitBeforeTapScale);
    const engine::Vector3 normal{1, 1, 1};
    const engine::Vector3 tapped = normal * tapScale;
    // Each call takes about tapDuration, so at 0.1 the shrink to 0.7 and the return last about 0.2
    // s together.
    co_await ScaleFinger(normal, tapped);
    co_await ScaleFinger(tapped, normal);

    co_await engine::WaitSeconds(waitAfterTap);
    if (targetImage) targetImage->SetActive(false);
    co_await engine::WaitSeconds(waitBeforeTextShow);
    if (resultText) resultText->SetActive(true);
}

engine::Sequence FingerTutorialController::ScaleFinger(engine::Vector3 from, engine::Vector3 to) {
    for (float t = 0; t < tapDuration;) {
        t += engine::Time::Delta();
        const float k = std::clamp(t / tapDuration, 0.0f, 1.0f);
        if (fingerRect) fingerRect->Owner().Transform().SetLocalScale(from + (to - from) * k);
        co_await engine::NextFrame();
    }
    if (fingerRect) fingerRect->Owner().Transform().SetLocalScale(to);
}

}  // namespace game
