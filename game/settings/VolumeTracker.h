// Sets its audio source's volume from one stored volume and follows its changes from the first
// frame on, and again each time it is enabled after a disable. A tracker names the volume.
#pragma once
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/EventList.h"
#include "engine/core/Ref.h"

namespace game {

class VolumeTracker : public engine::Behaviour {
protected:
    VolumeTracker(const float& volume, engine::EventList<float>& changes)
        : m_volume(volume), m_changes(changes) {}

    void OnCreated() override;
    void OnEnabled() override;
    void OnFirstFrame() override;
    void OnDisabled() override;
    void OnDestroyed() override;

private:
    void ChangeVolume(float f);
    void Subscribe();
    void Unsubscribe();

    const float& m_volume;
    engine::EventList<float>& m_changes;
    engine::Ref<engine::AudioSource> AudioSource;
    engine::ListenerId _volumeListener = 0;
};

}  // namespace game
