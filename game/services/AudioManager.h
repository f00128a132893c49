// The run's music and named sound effects. Callers pass an effect name and their own clip;
// the name picks the effect's audio source.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "engine/reflect/TypeBuilderFwd.h"
#include "engine/storage/Assets.h"

namespace game {

// One row of the effect table in scene data.
struct NamedFxSource {
    static void Describe(engine::TypeBuilder<NamedFxSource>& type);
    std::string name;
    engine::Ref<engine::AudioSource> source;
};

class AudioManager final : public engine::Behaviour {
public:
    static void Describe(engine::TypeBuilder<AudioManager>& type);

    // The single live manager: the first one created, kept across scene loads; empty
    // before that. Only the manager itself sets it.
    static AudioManager* Instance() { return s_instance.Get(); }

    engine::Ref<engine::AudioSource> bgmSource;
    engine::Asset<engine::AudioClip> titleBGM;
    engine::Asset<engine::AudioClip> gameBGM;
    std::vector<NamedFxSource> fxSources;

    void PlayFx(const std::string& name, const engine::Asset<engine::AudioClip>& clip);
    // The same, with the music paused for the clip's length.
    void PlayFxWithBGMPause(const std::string& name, const engine::Asset<engine::AudioClip>& clip);
    void PlayTitleBGM();
    void PlayGameBGM();

protected:
    void OnCreated() override;
    void OnDestroyed() override;

private:
    void PlayBGM(const engine::Asset<engine::AudioClip>& clip);
    engine::AudioSource* FindSource(const std::string& name);
    engine::Sequence PauseBGMWhileSE(engine::Ref<engine::AudioSource> fxSource,
                                     engine::Asset<engine::AudioClip> clip);

    static inline engine::Ref<AudioManager> s_instance;
    std::map<std::string, engine::Ref<engine::AudioSource>> fxSourceDict;
};

}  // namespace game
