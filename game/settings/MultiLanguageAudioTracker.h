// Keeps an audio source's clip (a voice) in the current display language.
#pragma once
#include "engine/audio/AudioSource.h"
#include "engine/core/Ref.h"
#include "engine/reflect/TypeBuilderFwd.h"
#include "game/settings/LanguageAssetTracker.h"
#include "game/settings/MultiLanguageModel.h"

namespace game {

class MultiLanguageAudioTracker final
    : public LanguageAssetTracker<MultiLanguageAudioModel, engine::Asset<engine::AudioClip>> {
public:
    static void Describe(engine::TypeBuilder<MultiLanguageAudioTracker>& type);

protected:
    void FindTarget() override;
    void Show(const engine::Asset<engine::AudioClip>& clip) override;

private:
    engine::Ref<engine::AudioSource> TargetAudio;
};

}  // namespace game
