// Sets its audio source's volume from the stored sound volume and follows its changes from
// the first frame on, and again each time it is enabled after a disable.
#pragma once
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/EventList.h"
#include "engine/core/Ref.h"
#include "engine/reflect/TypeBuilderFwd.h"

namespace game {

class SoundVolumeTracker final : public engine::Behaviour {
public:
    static void Describe(engine::TypeBuilder<SoundVolumeTracker>& type);

protected:
    void OnCreated() override;
    void OnEnabled() override;
    void OnFirstFrame() override;
    void OnDisabled() override;
    void OnDestroyed() override;

private:
    void ChangeMusic(float f);
    void Subscribe();
    void Unsubscribe();

    engine::Ref<engine::AudioSource> AudioSource;
    engine::ListenerId _volumeListener = 0;
};

}  // namespace game
