/*
 * Builds the stage buttons on the first frame and then answers their presses. A button's listener
 * carries its stage number to OnStageButtonClick, which previews the stage through SelectStage or
 * goes on to StartStage, where progress is stored and the announce scene is loaded. The unlocked
 * stage is read once, before the buttons are made, and decides which can be pressed and which one
 * starts at the first press. The button of stage n sits at index n - 1 of stageButtons, an order
 * that selection and scrolling rely on.
 */
#include "game/screens/StageSelectController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/Scenes.h"
#include "engine/tween/Ease.h"
#include "engine/ui/LayoutRect.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/UiTween.h"
#include "game/screens/ProgressKeys.h"
#include "game/services/AudioManager.h"
#include "game/settings/MultiLanguageTextTracker.h"

namespace game {

namespace {
constexpr engine::Color Rgba255(int r, int g, int b, int a) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

// Accepts null, so a caller can pass a reference's Get() unchecked and test just the resulting
// rect.
engine::LayoutRect* RectOf(engine::Component* component) {
    return component ? component->Owner().GetComponent<engine::LayoutRect>() : nullptr;
}
}  // namespace

const engine::Color StageSelectController::SelectedColor = Rgba255(244, 194, 0, 255);
const engine::Color StageSelectController::NormalColor = Rgba255(255, 255, 255, 255);
const engine::Color StageSelectController::LockedColor = {88 / 255.0f, 107 / 255.0f, 115 / 255.0f,
                                                          1};

void StageSelectController::Describe(engine::TypeBuilder<StageSelectController>& type) {
    type.Field("buttonParent", &StageSelectController::buttonParent);
    type.Field("stageButtonPrefab", &StageSelectController::stageButtonPrefab);
    type.Field("stageImage", &StageSelectController::stageImage);
    type.Field("stageThumbnails", &StageSelectController::stageThumbnails);
    type.Field("questionSprite", &StageSelectController::questionSprite);
    type.Field("scrollView", &StageSelectController::scrollView);
    type.Field("clickClip", &StageSelectController::clickClip);
    type.Field("swish_closeClip", &StageSelectController::swish_closeClip);
    type.Field("stageCaption", &StageSelectController::stageCaption);
    type.Field("stageCaptionFormat", &StageSelectController::stageCaptionFormat);
    type.Field("comingSoonFormat", &StageSelectController::comingSoonFormat);
    type.Field("stageCaptionFormats", &StageSelectController::stageCaptionFormats);
    type.Field("comingSoonFormats", &StageSelectController::comingSoonFormats);
    type.Method("GoToTitle", &StageSelectController::GoToTitle);
}

bool StageSelectController::StageExists(int stageNumber) {
    // The index must equal the number because the announce scene loads a stage by index: with
    // Stage5 at index 6, number 5 would mean another scene.
    return stageNumber >= 1 &&
           engine::Scenes::IndexOf(SceneNames::Stage(stageNumber)) == stageNumber;
}

void StageSelectController::OnFirstFrame() {
    // A stored value below 1 (tampered, or written by a faulty build) still leaves stage 1
    // open; anything above the last button opens them all.
    lastUnlockedStage = std::max(ProgressKeys::LastUnlockedStage(), 1);

    if (!buttonParent)
        engine::Log::Warning("StageSelectController: no buttonParent set; no stage buttons");
    if (!stageButtonPrefab)
        engine::Log::Warning("StageSelectController: no stageButtonPrefab set; no stage buttons");
    const int count = static_cast<int>(stageThumbnails.size());
    // The thumbnails set the number of buttons, not the scene list, so a stage without a scene can
    // have a button too. A missing parent or template ends the loop before its first pass.
    for (int n = 1; buttonParent && stageButtonPrefab && n <= count; ++n) {
        engine::SceneObject* spawned = engine::Spawn(stageButtonPrefab, buttonParent.Get());
        engine::Button* button = spawned ? spawned->GetComponent<engine::Button>() : nullptr;
        if (!button) {
            engine::Log::Warning("StageSelectController: the stage button template '" +
                                 stageButtonPrefab.Path() + "' has no Button");
            // The same template would fail for the later numbers as well, so the useless object is
            // removed and the loop ends. The buttons made so far stay without a gap in their
            // numbering.
            if (spawned) engine::Destroy(*spawned);
            break;
        }
        spawned->SetName("StageButton" + std::to_string(n));
        if (engine::TextLabel* label = spawned->GetComponentInChildren<engine::TextLabel>(true))
            label->SetText(std::to_string(n));

        // With stage 3 as the highest unlocked, buttons 1 to 3 can be pressed and 4 onwards are
        // locked.
        const bool pressable = n <= lastUnlockedStage;
        button->SetInteractable(pressable);
        // The cast gives null when the button has no target graphic or one that is not an image;
        // its colour is then left alone.
        if (auto* image = dynamic_cast<engine::UIImage*>(button->TargetGraphic()))
            image->SetColor(pressable ? engine::Color::White() : LockedColor);
        // The template may carry a lock badge; it shows on locked stages only.
        for (engine::Transform* child : spawned->Transform().Children())
            if (child->Owner().Name() == "Lock") child->Owner().SetActive(!pressable);

        engine::ColorBlock tints;
        // White tints leave the image's own colour as it is, and that colour is what marks a
        // button as locked or selected.
        tints.normalColor = tints.highlightedColor = tints.pressedColor = tints.selectedColor =
            engine::Color::White();
        tints.disabledColor = {1, 1, 1, 0.5f};
        tints.colorMultiplier = 1;
        tints.fadeDuration = 0.1f;
        button->SetColors(tints);

        // The listener holds a checked reference instead of the bare pointer, so a press after the
        // controller is gone does nothing. The number is captured by value, which gives each
        // button its own.
        engine::Ref<StageSelectController> self(this);
        button->onClick.AddListener([self, n] {
            if (self) self->OnStageButtonClick(n);
        });
        stageButtons.emplace_back(button);
    }

    if (stageImage) {
        stageImage->SetPreserveAspect(true);
        stageImage->SetEnabled(false);
        stageImage->SetSprite(questionSprite);
        stageImage->SetEnabled(true);
    }
    // Has to follow the loop, since the scroll target is looked up among the spawned buttons.
    ScrollToStage(lastUnlockedStage);
}

void StageSelectController::OnStageButtonClick(int stageNum) {
    // The range test also protects the index n - 1 used in SelectStage.
    if (_startFrame == engine::Time::FrameCount() || stageNum < 1 ||
        stageNum > static_cast<int>(stageButtons.size()))
        return;
    // If the stored value lies above the last button, say 60 with 50 buttons, no press matches
    // here and each stage takes two presses to start.
    if (stageNum == lastUnlockedStage) {
        if (StageExists(stageNum)) {
            StartStage(stageNum);
            return;
        }
        // Not built yet: it behaves as any other stage that cannot start, so the tap shows
        // why instead of leading to a screen with nothing to load.
        SelectStage(stageNum);
        PlayFx("click", clickClip);
        return;
    }
    // A second press on a selected stage that has no scene falls through and selects it again, so
    // the caption stays on the coming-soon text.
    if (selectedStage && *selectedStage == stageNum && StageExists(stageNum)) {
        StartStage(stageNum);
        PlayFx("click", clickClip);
        return;
    }
    SelectStage(stageNum);
    PlayFx("click", clickClip);
}

// Expects a number from 1 to the count of buttons. The thumbnails are at least as many, as the
// buttons were made from them, so the same index fits both lists.
void StageSelectController::SelectStage(int stageNum) {
    selectedStage = stageNum;
    // The old button is reset before the new one is coloured. When both are the same button, the
    // reverse order would leave it looking unselected.
    if (currentSelectedButton) ApplyButtonSelected(currentSelectedButton.Get(), false);
    currentSelectedButton = stageButtons[static_cast<size_t>(stageNum - 1)];
    ApplyButtonSelected(currentSelectedButton.Get(), true);
    if (stageImage) {
        stageImage->SetSprite(stageThumbnails[static_cast<size_t>(stageNum - 1)]);
        stageImage->SetEnabled(true);
    }
    ShowCaption(stageNum);
    if (!StageExists(stageNum))
        engine::Log::Info("StageSelectController: " + SceneNames::Stage(stageNum) +
                          " is not in the scene list yet");
}

void StageSelectController::ShowCaption(int stageNum) {
    if (!stageCaption) return;
    const bool exists = StageExists(stageNum);
    // The format list and its fallback text are switched on the same condition, so the two cannot
    // disagree about whether the stage is playable.
    MultiLanguageTextTracker::ShowFormat(
        stageCaption.Get(), exists ? stageCaptionFormats : comingSoonFormats,
        exists ? stageCaptionFormat : comingSoonFormat, {std::to_string(stageNum)});
}

// Callers check StageExists first, which is why the stage number can also be stored as the
// scene-list index. The announce scene reads that index on its first frame, so the keys are
// written before the load; the single Save covers the three of them.
void StageSelectController::StartStage(int stageNum) {
    _startFrame = engine::Time::FrameCount();
    ProgressKeys::SetCurrentStage(stageNum, false);
    ProgressKeys::SetLastGameScene(SceneNames::Stage(stageNum), false);
    ProgressKeys::SetNextStageIndex(stageNum, false);
    ProgressKeys::Save();
    engine::Scenes::Load(SceneNames::StageAnnounceScene);
}

void StageSelectController::GoToTitle() {
    engine::Scenes::Load(SceneNames::Title);
    PlayFx("swish_close", swish_closeClip);
}

void StageSelectController::ApplyButtonSelected(engine::Button* button, bool isSelected) {
    // Does nothing for a null button or one without a graphic, so callers need not check.
    if (!button || !button->TargetGraphic()) return;
    button->TargetGraphic()->SetColor(isSelected ? SelectedColor : NormalColor);
}

float StageSelectController::ScrollGoal(float targetLocalY, float targetHeight,
                                        float viewportHeight, float contentHeight) {
    // A list no taller than its viewport has nothing to scroll: it stays at its top.
    const float scrollable = contentHeight - viewportHeight;
    // Written as a negation so that a NaN height also ends up at the top.
    if (!(scrollable > 0)) return 1;
    // The distance from the top of the list as a share of what can be scrolled. The absolute value
    // is taken because positions below the top are negative. For a target at -1000 with height
    // 200, a viewport of 800 and content of 2200: (1000 - 400 + 100) / 1400 = 0.5.
    const float n =
        (std::fabs(targetLocalY) - viewportHeight * 0.5f + targetHeight * 0.5f) / scrollable;
    if (!std::isfinite(n)) return 1;
    // Turned round because 1 is the top. A target near the top gives a negative share and so 1; a
    // share above 1 is cut to 1 and gives 0, the bottom.
    return n < 0 ? 1 : 1 - std::min(n, 1.0f);
}

void StageSelectController::ScrollToStage(int stageNumber) {
    if (!scrollView || stageButtons.empty()) return;
    const int count = static_cast<int>(stageButtons.size());
    // Unlocked stage 60 with 50 buttons gives index 49, the last one. The test for an empty list
    // above keeps the upper bound from falling below the lower one.
    const int i = std::clamp(stageNumber - 1, 0, count - 1);
    engine::LayoutRect* target = RectOf(stageButtons[static_cast<size_t>(i)].Get());
    engine::LayoutRect* content =
        buttonParent ? buttonParent->Owner().GetComponent<engine::LayoutRect>() : nullptr;
    engine::LayoutRect* viewport = scrollView->ViewportRect();
    if (!target || !content || !viewport) return;

    // The buttons were spawned earlier in this same frame, so the layout is brought up to date
    // before their positions and the content height are read.
    engine::UiLayout::ForceUpdate(*content);
    const float goal = ScrollGoal(target->Owner().Transform().LocalPosition().y, target->Size().y,
                                  viewport->Size().y, content->Size().y);
    const engine::Vector2 from = scrollView->NormalizedPosition();
    // The current horizontal position is kept, and the list moves only vertically.
    engine::UiTween::ScrollPosition(*scrollView, {from.x, goal}, kScrollSeconds,
                                    engine::Ease::OutQuad);
}

void StageSelectController::PlayFx(const std::string& name,
                                   const engine::Asset<engine::AudioClip>& clip) {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayFx(name, clip);
}

}  // namespace game
