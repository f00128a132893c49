/*
 * Plays the object's own audio source on a press and keeps its volume equal to
 * GlobalSetting::SoundVolume. The volume is copied once on the first frame and then follows
 * SoundChangeAction until the object is destroyed.
 */
#include "game/scene_objects/MusicRegion.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/TypeBuilder.h"
#include "game/settings/GlobalSetting.h"

namespace game {

void MusicRegion::Describe(engine::TypeBuilder<MusicRegion>& type) {
    type.Field("AudioSource", &MusicRegion::AudioSource);
}

void MusicRegion::OnCreated() {
    AudioSource = engine::Ref<engine::AudioSource>(GetComponent<engine::AudioSource>());
}

void MusicRegion::OnFirstFrame() {
    SetVolume(GlobalSetting::SoundVolume);
    // Zero means not subscribed, which prevents a second subscription. The callback holds a bare
    // this, so OnDestroyed has to remove it.
    if (_soundListener == 0)
        _soundListener = GlobalSetting::SoundChangeAction.AddListener(
            [this](float volume) { SetVolume(volume); });
}

void MusicRegion::OnPress() {
    if (!AudioSource) return;
    AudioSource->Play();
    if (engine::Log::TraceEnabled())
        engine::Log::Trace("region-sound", Owner().Name() + " " + AudioSource->Clip().Path());
}

void MusicRegion::OnDestroyed() {
    if (_soundListener != 0) GlobalSetting::SoundChangeAction.RemoveListener(_soundListener);
    _soundListener = 0;
}

void MusicRegion::SetVolume(float volume) {
    if (AudioSource) AudioSource->SetVolume(volume);
}

}  // namespace game
