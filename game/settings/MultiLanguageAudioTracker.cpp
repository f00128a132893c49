/*
 * Connects the shared language tracking to the audio source on the same object.
 */
#include "game/settings/MultiLanguageAudioTracker.h"

#include "engine/reflect/TypeBuilder.h"

namespace game {

void MultiLanguageAudioTracker::Describe(engine::TypeBuilder<MultiLanguageAudioTracker>& type) {
    type.Field("LanguageValue", &MultiLanguageAudioTracker::LanguageValue);
}

void MultiLanguageAudioTracker::FindTarget() {
    TargetAudio = engine::Ref<engine::AudioSource>(GetComponent<engine::AudioSource>());
}

void MultiLanguageAudioTracker::Show(const engine::Asset<engine::AudioClip>& clip) {
    // Swaps the clip and nothing more: playback is not started here.
    if (TargetAudio) TargetAudio->SetClip(clip);
}

}  // namespace game
