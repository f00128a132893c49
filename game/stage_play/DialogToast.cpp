#include "game/stage_play/DialogToast.h"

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
}

void DialogToast::DisableAnimator() {
    if (auto* animator = GetComponent<engine::AnimationController>()) animator->SetEnabled(false);
}

void DialogToast::OnPointerClick(engine::PointerEvent&) {
    Owner().SetActive(false);
}

}  // namespace game
