/*
 * Announces the next stage and then loads it. OnCreated keeps the label's pattern and parks the
 * label off screen; OnFirstFrame settles the stage number, fills in the text and starts Announce,
 * which slides, waits and loads. The stored number goes through StageList, so a value that is no
 * stage leads to stage 1, and to the title if that is missing too.
 */
#include "game/screens/StageAnnounceSceneController.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/platform/Screen.h"
#include "engine/reflect/FieldChecks.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/Scenes.h"
#include "engine/tween/Ease.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiTween.h"
#include "game/screens/ProgressKeys.h"
#include "game/settings/MultiLanguageTextTracker.h"

namespace game {

void StageAnnounceSceneController::Describe(
    engine::TypeBuilder<StageAnnounceSceneController>& type) {
    type.Field("stageText", &StageAnnounceSceneController::stageText);
    type.Field("moveDuration", &StageAnnounceSceneController::moveDuration,
               engine::NumbersIn{0, 60});
    type.Field("centerWaitTime", &StageAnnounceSceneController::centerWaitTime,
               engine::NumbersIn{0, 60});
    type.Field("displayPosY", &StageAnnounceSceneController::displayPosY,
               engine::NumbersIn{-100000, 100000});
}

std::string StageAnnounceSceneController::FillNumber(const std::string& pattern, int number) {
    const std::string value = std::to_string(number);
    std::string out;
    size_t from = 0;
    for (size_t at = pattern.find("{0}"); at != std::string::npos; at = pattern.find("{0}", from)) {
        out.append(pattern, from, at - from).append(value);
        // The search goes on behind the placeholder in the pattern, so inserted digits are not
        // scanned. "Stage {0} of {0}" with 7 gives "Stage 7 of 7"; a pattern without a placeholder
        // comes back unchanged.
        from = at + 3;
    }
    return out.append(pattern, from, std::string::npos);
}

// Off screen before the first drawn frame (which comes before the first frame's call).
void StageAnnounceSceneController::OnCreated() {
    if (!stageText) return;
    // Read before OnFirstFrame replaces the label's text, which would lose the placeholder.
    m_pattern = stageText->Text();
    if (auto* rect = stageText->GetComponent<engine::LayoutRect>())
        rect->SetAnchoredPosition({OffScreenDistance(), displayPosY});
}

void StageAnnounceSceneController::OnFirstFrame() {
    // Without a label the rect is null: the slides are skipped, but the waits and the load still
    // take place.
    stageRect = stageText ? stageText->GetComponent<engine::LayoutRect>() : nullptr;
    const int stored = ProgressKeys::NextStageIndex();
    const int n = StageList::StageOrFirst(stored);
    if (n < 0) {
        engine::Log::Error(
            "StageAnnounceSceneController: the scene list has no stage; "
            "back to the title");
        engine::Scenes::Load(SceneNames::Title);
        return;
    }
    if (n != stored)
        engine::Log::Warning("StageAnnounceSceneController: NEXT_STAGE_INDEX " +
                             std::to_string(stored) + " is no stage; announcing stage " +
                             std::to_string(n));
    // The label's text tracker holds the format of each language; the scene text is the fallback.
    MultiLanguageTextTracker::ShowFormat(stageText.Get(), m_pattern, {std::to_string(n)});
    // Placed again because the distance depends on the screen, canvas and label sizes, which may
    // have changed since OnCreated.
    if (stageRect) stageRect->SetAnchoredPosition({OffScreenDistance(), displayPosY});
    StartSequence(Announce(n));
}

engine::Sequence StageAnnounceSceneController::Announce(int stageIndex) {
    if (stageRect)
        engine::UiTween::AnchoredPosition(*stageRect.Get(), {0, displayPosY}, moveDuration,
                                          engine::Ease::OutBack);
    // The tween is not awaited, so this wait covers both the slide in and the rest: 0.5 + 0.7 =
    // 1.2 seconds with the default values.
    co_await engine::WaitSeconds(moveDuration + centerWaitTime);
    // Measured again after the wait, so that a change of size in the meantime counts for the way
    // out.
    const float width = OffScreenDistance();
    if (stageRect)
        engine::UiTween::AnchoredPosition(*stageRect.Get(), {-width, displayPosY},
                                          moveDuration * 0.7f, engine::Ease::InBack);
    // Same length as the slide out, 0.35 seconds by default, so the load is not requested while
    // the label should still be moving.
    co_await engine::WaitSeconds(moveDuration * 0.7f);
    engine::Scenes::Load(stageIndex);
}

float StageAnnounceSceneController::OffScreenDistance() const {
    float width = static_cast<float>(engine::Screen::Width());
    // Screen pixels are fewer than canvas units on a small screen: half the canvas and half
    // the label then keep it out of sight.
    if (stageText)
        if (auto* canvas = engine::Canvas::RootOf(stageText->Owner())) {
            auto* rect = stageText->GetComponent<engine::LayoutRect>();
            // With a screen of 360 pixels, a canvas 1080 units wide and a centred label of 600,
            // this gives (1080 + 600) / 2 = 840 instead of 360: the label's near edge then lies at
            // 540, just on the canvas edge.
            width = std::max(width, (canvas->Size().x + (rect ? rect->Size().x : 0)) / 2);
        }
    return width;
}

}  // namespace game
