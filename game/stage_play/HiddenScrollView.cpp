/*
 * Builds the list of remaining targets and answers taps on its entries. UpdateScrollView replaces
 * the entries, links those with tooltips to DisplayTooltips and then gives the targets their key
 * callbacks through BindTargets. A tapped entry comes back through its callback; ChooseTooltip
 * picks the line and the toast shows it next to the entry. Entries and targets are handled apart,
 * so a panel without container or template still leaves the targets findable.
 */
#include "game/stage_play/HiddenScrollView.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/SceneTemplate.h"
#include "game/settings/GlobalSetting.h"
#include "game/stage_play/HiddenObjUI.h"

namespace game {

void HiddenScrollView::Describe(engine::TypeBuilder<HiddenScrollView>& type) {
    type.Field("mainPanel", &HiddenScrollView::mainPanel);
    type.Field("contentContainer", &HiddenScrollView::contentContainer);
    type.Field("dialogToast", &HiddenScrollView::dialogToast);
    type.Field("scrollAnimator", &HiddenScrollView::scrollAnimator);
    type.Field("hideAnimationName", &HiddenScrollView::hideAnimationName);
    type.Field("showAnimationName", &HiddenScrollView::showAnimationName);
    type.Field("_isHiding", &HiddenScrollView::_isHiding);
    type.Method("Initialize", &HiddenScrollView::Initialize);
    type.Method("ToggleAnimation", &HiddenScrollView::ToggleAnimation);
}

void HiddenScrollView::Initialize() {
    if (mainPanel) mainPanel->SetActive(true);
}

void HiddenScrollView::UpdateScrollView(
    const TargetMap& targetObjDic, const engine::Asset<engine::SceneTemplate>& targetImagePrefab,
    const KeyCallback& targetClick, const KeyCallback& regionToggle,
    const std::function<void()>& uiClick) {
    if (contentContainer) {
        // Hidden at once so layouts skip them; the objects go at the end of the frame (an
        // entry's own tap handler may be what is running now).
        std::vector<engine::Transform*> old = contentContainer->Children();
        // The loop walks its own copy of the child list, so changes to the container cannot
        // disturb it.
        for (engine::Transform* child : old) {
            child->Owner().SetActive(false);
            engine::Destroy(child->Owner());
        }
    } else {
        engine::Log::Warning("HiddenScrollView: no contentContainer set on '" + Owner().Name() +
                             "'");
    }
    if (!targetImagePrefab)
        engine::Log::Warning("HiddenScrollView: no entry template; the list stays empty");

    // The entry callbacks hold this reference rather than a bare pointer and test it on each tap,
    // because an entry may outlive the panel.
    engine::Ref<HiddenScrollView> self(this);
    for (const auto& [key, hiddenObj] : targetObjDic) {
        if (!hiddenObj) continue;
        if (contentContainer && targetImagePrefab) {
            engine::SceneObject* entry = engine::Spawn(targetImagePrefab, contentContainer.Get());
            HiddenObjUI* ui = entry ? entry->GetComponent<HiddenObjUI>() : nullptr;
            if (ui) {
                if (ui->targetSprite) ui->targetSprite->SetSprite(hiddenObj->UISprite);
                // Without tooltips the callback stays unset, and a tap runs just the entry's own
                // event list.
                if (hiddenObj->EnableTooltip) {
                    ui->uiTooltipsListModel = hiddenObj->Tooltips;
                    ui->isEnableTooltips = true;
                    ui->tooltipsType = hiddenObj->TooltipsType;
                    ui->UIClickEvent = [self](const std::vector<MultiLanguageTextListModel>& list,
                                              game::TooltipsType type, int clickCount,
                                              engine::Transform& uiTransform) {
                        if (self) self->DisplayTooltips(list, type, clickCount, uiTransform);
                    };
                }
            } else if (entry) {
                engine::Log::Warning("HiddenScrollView: the entry template '" +
                                     targetImagePrefab.Path() + "' has no HiddenObjUI");
            }
        }
    }
    // Covers the whole map even if no entry could be spawned; finding a target does not depend on
    // its thumbnail.
    BindTargets(targetObjDic, targetClick, regionToggle);
    UIClickAction = uiClick;
}

void HiddenScrollView::BindTargets(const TargetMap& targetObjDic, const KeyCallback& targetClick,
                                   const KeyCallback& regionToggle) {
    for (const auto& [key, hiddenObj] : targetObjDic) {
        if (!hiddenObj) continue;
        engine::Guid k = key;
        // The lambda owns copies of the callback and the key, since it outlives this call. Binding
        // again overwrites the old function, so repeated rebuilds do not stack calls.
        hiddenObj->TargetClickAction = [targetClick, k] {
            if (targetClick) targetClick(k);
        };
        hiddenObj->DragRegionAction = [regionToggle, k] {
            if (regionToggle) regionToggle(k);
        };
    }
}

std::optional<std::string> HiddenScrollView::ChooseTooltip(
    const std::vector<MultiLanguageTextListModel>& list, game::TooltipsType type, int clickCount,
    const std::string& languageKey) {
    const MultiLanguageTextListModel* model = FindLanguage(list, languageKey);
    if (!model || model->Value.empty()) return std::nullopt;
    const int count = static_cast<int>(model->Value.size());
    int index = 0;
    switch (type) {
        case game::TooltipsType::Incremental:
            // Wraps around the lines: with 3 lines, a clickCount of 4 gives 1, the second line.
            // Adding count before the second remainder keeps a negative clickCount in range: -1
            // gives 2.
            index = ((clickCount % count) + count) % count;
            break;
        case game::TooltipsType::Random:
            // Used directly as an index, so this relies on Range leaving out its upper bound.
            index = engine::Random::Range(0, count);
            break;
        case game::TooltipsType::Single:
            index = 0;
            break;
        default:
            return std::nullopt;
    }
    return model->Value[static_cast<size_t>(index)];
}

void HiddenScrollView::DisplayTooltips(
    const std::vector<MultiLanguageTextListModel>& multiLanguageTextList,
    game::TooltipsType tooltipsType, int clickCount, engine::Transform& uiTransform) {
    if (UIClickAction) {
        // Copied first because a UIClickEvent listener may rebuild the list, which assigns
        // UIClickAction while it is running.
        auto action = UIClickAction;
        action();
    }
    std::optional<std::string> line = ChooseTooltip(multiLanguageTextList, tooltipsType, clickCount,
                                                    GlobalSetting::CurrentLanguage);
    // The UI click has been reported by now, so an entry without text in the current language
    // still triggers it.
    if (!line) return;
    if (dialogToast) dialogToast->Initialize(*line, uiTransform);
}

void HiddenScrollView::ToggleAnimation() {
    // The flag follows the last requested state, not the animation's progress, and flips even when
    // no animator is set.
    if (!_isHiding) {
        if (scrollAnimator) scrollAnimator->Play(hideAnimationName);
        _isHiding = true;
    } else {
        if (scrollAnimator) scrollAnimator->Play(showAnimationName);
        _isHiding = false;
    }
}

}  // namespace game
