/*
 * Passes straight on to a stage on its first frame: StageList turns the stored number into a
 * loadable index, and a negative result means that there is none.
 */
#include "game/screens/GameSceneController.h"

#include "engine/core/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/Scenes.h"
#include "game/screens/ProgressKeys.h"

namespace game {

void GameSceneController::Describe(engine::TypeBuilder<GameSceneController>&) {}

void GameSceneController::OnFirstFrame() {
    const int stage = StageList::StageOrFirst(ProgressKeys::CurrentStage());
    if (stage < 0) {
        engine::Log::Error("GameSceneController: the scene list has no stage; back to the title");
        engine::Scenes::Load(SceneNames::Title);
        return;
    }
    engine::Scenes::Load(stage);
}

}  // namespace game
