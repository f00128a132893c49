/*
 * Registers the gameMusic flag and, on the first frame, passes the choice to the shared
 * AudioManager; without a manager it does nothing.
 */
#include "game/services/MusicCue.h"

#include "engine/reflect/TypeBuilder.h"
#include "game/services/AudioManager.h"

namespace game {

void MusicCue::Describe(engine::TypeBuilder<MusicCue>& type) {
    type.Field("gameMusic", &MusicCue::gameMusic);
}

void MusicCue::OnFirstFrame() {
    AudioManager* audio = AudioManager::Instance();
    if (!audio) return;
    if (gameMusic)
        audio->PlayGameBGM();
    else
        audio->PlayTitleBGM();
}

}  // namespace game
