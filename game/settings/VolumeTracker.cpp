#include "game/settings/VolumeTracker.h"

#include "engine/core/SceneObject.h"
#include "game/settings/GlobalSetting.h"

namespace game {

void VolumeTracker::OnFirstFrame() {
    AudioSource = engine::Ref<engine::AudioSource>(GetComponent<engine::AudioSource>());
    Subscribe();
}

void VolumeTracker::OnCreated() {
    // Loads the store in a scene opened without the title screen, before any first frame reads
    // it (once per run; at once when the title has done it).
    GlobalSetting::InitializeSetting();
}

void VolumeTracker::OnEnabled() {
    // Enabled again after a disable: back in step with the store, and following it again.
    if (HasStarted()) Subscribe();
}

void VolumeTracker::Subscribe() {
    ChangeVolume(m_volume);
    if (_volumeListener == 0)
        _volumeListener = m_changes.AddListener([this](float f) { ChangeVolume(f); });
}

void VolumeTracker::OnDisabled() {
    Unsubscribe();
}

void VolumeTracker::OnDestroyed() {
    Unsubscribe();
}

void VolumeTracker::Unsubscribe() {
    if (_volumeListener != 0) m_changes.RemoveListener(_volumeListener);
    _volumeListener = 0;
}

void VolumeTracker::ChangeVolume(float f) {
    if (AudioSource) AudioSource->SetVolume(f);
}

}  // namespace game
