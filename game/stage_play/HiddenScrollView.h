// One target-list panel: an entry per remaining target, rebuilt whenever the set changes,
// and the tooltip bubble its entries open.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Guid.h"
#include "engine/core/Ref.h"
#include "engine/reflect/TypeBuilderFwd.h"
#include "engine/render/AnimationController.h"
#include "engine/scene/SceneTemplate.h"
#include "engine/storage/Assets.h"
#include "game/settings/MultiLanguageModel.h"
#include "game/settings/OrderedMap.h"
#include "game/stage_play/DialogToast.h"
#include "game/stage_play/HiddenObj.h"
#include "game/stage_play/StagePlayTypes.h"

namespace game {

class HiddenScrollView final : public engine::Behaviour {
public:
    using KeyCallback = std::function<void(engine::Guid)>;
    using TargetMap = OrderedMap<engine::Guid, engine::Ref<HiddenObj>>;

    static void Describe(engine::TypeBuilder<HiddenScrollView>& type);

    engine::Ref<engine::SceneObject> mainPanel;
    engine::Ref<engine::Transform> contentContainer;
    engine::Ref<DialogToast> dialogToast;
    engine::Ref<engine::AnimationController> scrollAnimator;
    std::string hideAnimationName;
    std::string showAnimationName;
    bool _isHiding = false;
    std::function<void()> UIClickAction;  // run-time only: the level manager's UIClick

    void Initialize();
    void UpdateScrollView(const TargetMap& targetObjDic,
                          const engine::Asset<engine::SceneTemplate>& targetImagePrefab,
                          const KeyCallback& targetClick, const KeyCallback& regionToggle,
                          const std::function<void()>& uiClick);

    // Gives every target its two key callbacks (also used when a stage has no list panel).
    static void BindTargets(const TargetMap& targetObjDic, const KeyCallback& targetClick,
                            const KeyCallback& regionToggle);
    // The tooltip line a tap shows, or none: no lines for `languageKey`, or an unknown type.
    static std::optional<std::string> ChooseTooltip(
        const std::vector<MultiLanguageTextListModel>& list, game::TooltipsType type,
        int clickCount, const std::string& languageKey);

private:
    void DisplayTooltips(const std::vector<MultiLanguageTextListModel>& multiLanguageTextList,
                         game::TooltipsType tooltipsType, int clickCount,
                         engine::Transform& uiTransform);
    void ToggleAnimation();
};

}  // namespace game
