/*
 * Shows a target's thumbnail and turns taps on it into tooltip requests. A tap first runs the
 * scene's event list, then hands the stored lines and the tap number to the panel's callback,
 * which picks the line.
 */
#include "game/stage_play/HiddenObjUI.h"

#include "engine/reflect/TypeRegistry.h"

namespace game {

void HiddenObjUI::Describe(engine::TypeBuilder<HiddenObjUI>& type) {
    type.Field("targetSprite", &HiddenObjUI::targetSprite);
    type.Field("isEnableTooltips", &HiddenObjUI::isEnableTooltips);
    type.Field("uiTooltipsListModel", &HiddenObjUI::uiTooltipsListModel);
    type.Field("tooltipsType", &HiddenObjUI::tooltipsType);
    type.Field("clickCount", &HiddenObjUI::clickCount);
    type.Field("OnUIClickEvent", &HiddenObjUI::OnUIClickEvent);
}

void HiddenObjUI::Initialize(const engine::Asset<engine::Sprite>& sprite) {
    if (targetSprite) targetSprite->SetSprite(sprite);
}

void HiddenObjUI::InitializeTooltips(const std::vector<MultiLanguageTextListModel>& tooltipsList,
                                     game::TooltipsType type) {
    uiTooltipsListModel = tooltipsList;
    isEnableTooltips = true;
    tooltipsType = type;
}

void HiddenObjUI::OnPointerClick(engine::PointerEvent&) {
    // A listener may destroy this entry, so the members below are read only if it survived.
    engine::Ref<HiddenObjUI> self(this);
    OnUIClickEvent.Invoke();
    if (!self) return;
    if (isEnableTooltips && UIClickEvent) {
        // The count before this tap is passed on: from the default, 0 for the first tap and 1 for
        // the second.
        int n = clickCount;
        clickCount = n + 1;
        auto callback = UIClickEvent;
        callback(uiTooltipsListModel, tooltipsType, n, Transform());
    }
}

}  // namespace game
