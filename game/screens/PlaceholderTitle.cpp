/*
 * Initializes the settings on the first frame and then requests the scene at stageIndex, in that
 * order, so that the setup precedes the load.
 */
#include "game/screens/PlaceholderTitle.h"

#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/Scenes.h"
#include "game/settings/GlobalSetting.h"

namespace game {

void PlaceholderTitle::Describe(engine::TypeBuilder<PlaceholderTitle>& type) {
    type.Field("stageIndex", &PlaceholderTitle::stageIndex);
}

void PlaceholderTitle::OnFirstFrame() {
    GlobalSetting::InitializeSetting();
    engine::Scenes::Load(stageIndex);
}

}  // namespace game
