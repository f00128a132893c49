// One entry of a target list: the target's thumbnail, and its tooltips when it has any.
#pragma once
#include <functional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/EventList.h"
#include "engine/core/Ref.h"
#include "engine/input/PointerEvents.h"
#include "engine/reflect/TypeBuilderFwd.h"
#include "engine/render/Sprite.h"
#include "engine/storage/Assets.h"
#include "engine/ui/UIImage.h"
#include "game/settings/MultiLanguageModel.h"
#include "game/stage_play/StagePlayTypes.h"

namespace game {

// Holds what a single list entry needs when tapped: the picture, the tooltip lines and a running
// tap count. The panel fills these fields after spawning the entry, and OnPointerClick later
// passes them to UIClickEvent along with the entry's own transform, beside which the bubble is
// placed.
class HiddenObjUI final : public engine::Behaviour, public engine::PointerClickHandler {
public:
    using TooltipCallback = std::function<void(const std::vector<MultiLanguageTextListModel>&,
                                               game::TooltipsType, int, engine::Transform&)>;

    static void Describe(engine::TypeBuilder<HiddenObjUI>& type);

    engine::Ref<engine::UIImage> targetSprite;
    bool isEnableTooltips = false;
    std::vector<MultiLanguageTextListModel> uiTooltipsListModel;
    game::TooltipsType tooltipsType = game::TooltipsType::Single;
    // Goes up only on taps that request a tooltip; a rebuilt list spawns new entries, so counting
    // starts over.
    int clickCount = 0;
    engine::EventList<> OnUIClickEvent;
    // Left empty for a target without tooltips.
    TooltipCallback UIClickEvent;  // run-time only: the panel's tooltip operation

    void Initialize(const engine::Asset<engine::Sprite>& sprite);
    void InitializeTooltips(const std::vector<MultiLanguageTextListModel>& tooltipsList,
                            game::TooltipsType type);

    void OnPointerClick(engine::PointerEvent& event) override;
};

}  // namespace game
