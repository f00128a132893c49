/*
 * Turns the stage-clear panel's buttons into scene loads. Each handler logs its choice and then
 * requests the load, and none keeps state between presses. Next and Retry work from the scene that
 * is active at the press, while Title needs no such lookup.
 */
#include "game/screens/PlaceholderStageNavigation.h"

#include "engine/core/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/Scenes.h"
#include "game/screens/ProgressKeys.h"

namespace game {

void PlaceholderStageNavigation::Describe(engine::TypeBuilder<PlaceholderStageNavigation>& type) {
    type.Method("OnNextButtonPressed", &PlaceholderStageNavigation::OnNextButtonPressed);
    type.Method("OnRetryButtonPressed", &PlaceholderStageNavigation::OnRetryButtonPressed);
    type.Method("OnTitleButtonPressed", &PlaceholderStageNavigation::OnTitleButtonPressed);
}

void PlaceholderStageNavigation::OnNextButtonPressed() {
    engine::SceneInfo active = engine::Scenes::Active();
    // Only a stage scene counts as the next stage (other scenes may follow in the list).
    const std::string next = SceneNames::Stage(active.index + 1);
    // Name and position must agree: from index 7, Stage8 has to be listed at index 8. If another
    // scene sits there, or the list has ended, the title is loaded. The test for 1 stops a scene
    // at index 0 from counting Stage1 as its next stage.
    if (active.index >= 1 && engine::Scenes::IndexOf(next) == active.index + 1) {
        engine::Log::Info("stage clear: Next -> " + next);
        engine::Scenes::Load(active.index + 1);
    } else {
        engine::Log::Info("stage clear: Next -> no further stage, back to the title");
        engine::Scenes::Load(SceneNames::Title);
    }
}

void PlaceholderStageNavigation::OnRetryButtonPressed() {
    engine::SceneInfo active = engine::Scenes::Active();
    engine::Log::Info("stage clear: Retry -> " + active.name);
    engine::Scenes::Load(active.name);
}

void PlaceholderStageNavigation::OnTitleButtonPressed() {
    engine::Log::Info("stage clear: Title");
    engine::Scenes::Load(SceneNames::Title);
}

}  // namespace game
