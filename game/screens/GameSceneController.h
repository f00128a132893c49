// The scene the loading screen switches to: it opens the stage the loading screen announced
// ("CURRENT_STAGE"), or the first stage when that is no stage of the list.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/reflect/TypeBuilderFwd.h"

namespace game {

class GameSceneController final : public engine::Behaviour {
public:
    static void Describe(engine::TypeBuilder<GameSceneController>& type);

protected:
    void OnFirstFrame() override;
};

}  // namespace game
