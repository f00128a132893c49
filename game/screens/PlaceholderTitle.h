// Stand-in for the title screen until it is built: starts the settings store, as the title
// screen does, and goes straight on to the first stage.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/reflect/TypeBuilderFwd.h"

namespace game {

class PlaceholderTitle final : public engine::Behaviour {
public:
    static void Describe(engine::TypeBuilder<PlaceholderTitle>& type);

    int stageIndex = 1;  // scene-list index loaded on the first frame

protected:
    void OnFirstFrame() override;
};

}  // namespace game
