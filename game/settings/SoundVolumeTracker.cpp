#include "game/settings/SoundVolumeTracker.h"

#include "engine/core/SceneObject.h"
#include "engine/reflect/TypeBuilder.h"
#include "game/settings/GlobalSetting.h"

namespace game {

void SoundVolumeTracker::Describe(engine::TypeBuilder<SoundVolumeTracker>&) {}

void SoundVolumeTracker::OnFirstFrame() {
    AudioSource = engine::Ref<engine::AudioSource>(GetComponent<engine::AudioSource>());
    Subscribe();
}

void SoundVolumeTracker::OnCreated() {
    // Loads the store in a scene opened without the title screen, before any first frame reads
    // it (once per run; at once when the title has done it).
    GlobalSetting::InitializeSetting();
}

void SoundVolumeTracker::OnEnabled() {
    // Enabled again after a disable: back in step with the store, and following it again.
    if (HasStarted()) Subscribe();
}

void SoundVolumeTracker::Subscribe() {
    ChangeMusic(GlobalSetting::SoundVolume);
    if (_volumeListener == 0)
        _volumeListener =
            GlobalSetting::SoundChangeAction.AddListener([this](float f) { ChangeMusic(f); });
}

void SoundVolumeTracker::OnDisabled() {
    Unsubscribe();
}

void SoundVolumeTracker::OnDestroyed() {
    Unsubscribe();
}

void SoundVolumeTracker::Unsubscribe() {
    if (_volumeListener != 0) GlobalSetting::SoundChangeAction.RemoveListener(_volumeListener);
    _volumeListener = 0;
}

void SoundVolumeTracker::ChangeMusic(float f) {
    if (AudioSource) AudioSource->SetVolume(f);
}

}  // namespace game
