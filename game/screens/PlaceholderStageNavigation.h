// Stand-in for the end-of-stage navigation until it is built: the stage-clear panel's
// Next, Retry and Title buttons say what they do and load the scene, nothing more (no
// press counting, no adverts, no progress keys).
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/reflect/TypeBuilderFwd.h"

namespace game {

class PlaceholderStageNavigation final : public engine::Behaviour {
public:
    static void Describe(engine::TypeBuilder<PlaceholderStageNavigation>& type);

    void OnNextButtonPressed();
    void OnRetryButtonPressed();
    void OnTitleButtonPressed();
};

}  // namespace game
