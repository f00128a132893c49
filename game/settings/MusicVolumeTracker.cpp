#include "game/settings/MusicVolumeTracker.h"

#include "engine/core/SceneObject.h"
#include "engine/reflect/TypeBuilder.h"
#include "game/settings/GlobalSetting.h"

namespace game {

void MusicVolumeTracker::Describe(engine::TypeBuilder<MusicVolumeTracker>&) {}

void MusicVolumeTracker::OnFirstFrame() {
    AudioSource = engine::Ref<engine::AudioSource>(GetComponent<engine::AudioSource>());
    Subscribe();
}

void MusicVolumeTracker::OnCreated() {
    // Loads the store in a scene opened without the title screen, before any first frame reads
    // it (once per run; at once when the title has done it).
    GlobalSetting::InitializeSetting();
}

void MusicVolumeTracker::OnEnabled() {
    // Enabled again after a disable: back in step with the store, and following it again.
    if (HasStarted()) Subscribe();
}

void MusicVolumeTracker::Subscribe() {
    ChangeMusic(GlobalSetting::MusicVolume);
    if (_volumeListener == 0)
        _volumeListener =
            GlobalSetting::MusicChangeAction.AddListener([this](float f) { ChangeMusic(f); });
}

void MusicVolumeTracker::OnDisabled() {
    Unsubscribe();
}

void MusicVolumeTracker::OnDestroyed() {
    Unsubscribe();
}

void MusicVolumeTracker::Unsubscribe() {
    if (_volumeListener != 0) GlobalSetting::MusicChangeAction.RemoveListener(_volumeListener);
    _volumeListener = 0;
}

void MusicVolumeTracker::ChangeMusic(float f) {
    if (AudioSource) AudioSource->SetVolume(f);
}

}  // namespace game
