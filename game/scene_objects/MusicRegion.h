// A region of the picture that plays its sound when pressed, at the sound-effect volume.
#pragma once
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/EventList.h"
#include "engine/core/Ref.h"
#include "engine/reflect/TypeBuilderFwd.h"

namespace game {

class MusicRegion final : public engine::Behaviour {
public:
    static void Describe(engine::TypeBuilder<MusicRegion>& type);

    engine::Ref<engine::AudioSource> AudioSource;

protected:
    void OnCreated() override;
    void OnFirstFrame() override;
    void OnPress() override;
    void OnDestroyed() override;

private:
    void SetVolume(float volume);

    engine::ListenerId _soundListener = 0;
};

}  // namespace game
