#include "game/stage_play/DialogToast.h"

#include "engine/platform/Screen.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/render/AnimationController.h"
#include "engine/ui/LayoutRect.h"

namespace game {

void DialogToast::Describe(engine::TypeBuilder<DialogToast>& type) {
    type.Field("dialogText", &DialogToast::dialogText);
    type.Field("OriginalTransform", &DialogToast::OriginalTransform);
    type.Field("AnchorPosition", &DialogToast::AnchorPosition);
    type.Method("DisableAnimator", &DialogToast::DisableAnimator);
}

void DialogToast::Initialize(const std::string& dialog, engine::Transform& objTransform) {
    if (dialogText) dialogText->SetText(dialog);
    engine::Transform* home = OriginalTransform ? OriginalTransform.Get() : Transform().Parent();
    Transform().SetParent(&objTransform, true);
    Owner().SetActive(false);
    // Anchored to the tapped entry for the moment it takes to place the bubble.
    if (auto* rect = GetComponent<engine::LayoutRect>()) rect->SetAnchoredPosition(AnchorPosition);
    Owner().SetActive(true);  // hiding and showing restarts the appearance animation
    if (auto* animator = GetComponent<engine::AnimationController>()) animator->SetEnabled(true);
    // Back under its own parent: it stays where it is but no longer scrolls or dies with
    // the entry.
    Transform().SetParent(home, true);
    KeepOnScreen();
}

void DialogToast::KeepOnScreen() {
    auto* rect = GetComponent<engine::LayoutRect>();
    engine::Transform* parent = Transform().Parent();
    if (!rect || !parent) return;
    // Entries near a screen edge would push half the bubble off it. Measured at full size:
    // the appearance animation may be scaling the bubble up right now.
    engine::Vector3 scale = parent->LossyScale();
    if (scale.x == 0 || scale.y == 0) return;
    engine::Rect local = rect->Rect();
    engine::Vector2 pivot =
        rect->ScreenCenter() - engine::Vector2((local.x + local.width / 2) * scale.x,
                                               (local.y + local.height / 2) * scale.y);
    engine::Rect bubble{pivot.x + local.x * scale.x, pivot.y + local.y * scale.y,
                        local.width * scale.x, local.height * scale.y};
    engine::Vector2 screen = engine::Screen::Size();
    engine::Vector2 shift;
    if (bubble.width <= screen.x) {
        if (bubble.XMin() < 0) shift.x = -bubble.XMin();
        if (bubble.XMax() > screen.x) shift.x = screen.x - bubble.XMax();
    }
    if (bubble.height <= screen.y) {
        if (bubble.YMin() < 0) shift.y = -bubble.YMin();
        if (bubble.YMax() > screen.y) shift.y = screen.y - bubble.YMax();
    }
    if (shift.x != 0 || shift.y != 0)
        rect->SetAnchoredPosition(rect->AnchoredPosition() +
                                  engine::Vector2(shift.x / scale.x, shift.y / scale.y));
}

void DialogToast::DisableAnimator() {
    if (auto* animator = GetComponent<engine::AnimationController>()) animator->SetEnabled(false);
}

void DialogToast::OnPointerClick(engine::PointerEvent&) {
    Owner().SetActive(false);
}

}  // namespace game
