/*
 * Opens the scene named in sceneName and plays the click once the load has been requested. An
 * unlisted name returns before both, and without an AudioManager the scene still loads, silently.
 */
#include "game/screens/SceneLink.h"

#include "engine/core/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/Scenes.h"
#include "game/services/AudioManager.h"

namespace game {

void SceneLink::Describe(engine::TypeBuilder<SceneLink>& type) {
    type.Field("sceneName", &SceneLink::sceneName);
    type.Field("clickClip", &SceneLink::clickClip);
    type.Method("Open", &SceneLink::Open);
}

void SceneLink::Open() {
    if (engine::Scenes::IndexOf(sceneName) < 0) {
        engine::Log::Warning("SceneLink: '" + sceneName + "' is not in the scene list");
        return;
    }
    engine::Scenes::Load(sceneName);
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayFx("click", clickClip);
}

}  // namespace game
