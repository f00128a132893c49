/*
 * Keeps one AudioManager alive across scenes and routes music and effects to engine audio sources.
 * OnCreated claims s_instance and turns the fxSources rows into fxSourceDict; effect calls then
 * look up their source by name through FindSource, while both music calls end in PlayBGM on
 * bgmSource. PlayFxWithBGMPause starts a sequence that works on the same bgmSource, pausing it and
 * resuming it after the clip's length.
 */
#include "game/services/AudioManager.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeBuilder.h"

namespace game {

void NamedFxSource::Describe(engine::TypeBuilder<NamedFxSource>& type) {
    type.Field("name", &NamedFxSource::name);
    type.Field("source", &NamedFxSource::source);
}

void AudioManager::Describe(engine::TypeBuilder<AudioManager>& type) {
    type.Field("bgmSource", &AudioManager::bgmSource);
    type.Field("titleBGM", &AudioManager::titleBGM);
    type.Field("gameBGM", &AudioManager::gameBGM);
    type.Field("fxSources", &AudioManager::fxSources);
    type.Method("PlayTitleBGM", &AudioManager::PlayTitleBGM);
    type.Method("PlayGameBGM", &AudioManager::PlayGameBGM);
}

void AudioManager::OnCreated() {
    // A second manager destroys its own object and returns before it touches the instance, the
    // table or the music. Its later OnDestroyed leaves s_instance alone, because that points to
    // the first one.
    if (s_instance && s_instance.Get() != this) {
        engine::Destroy(Owner());
        return;
    }
    s_instance = engine::Ref<AudioManager>(this);
    engine::KeepAcrossSceneLoads(Owner());
    fxSourceDict.clear();
    for (const NamedFxSource& row : fxSources) {
        // For a repeated name the first row wins.
        if (fxSourceDict.contains(row.name)) {
            engine::Log::Warning("SEキー「" + row.name + "」が重複しています。");
            continue;
        }
        fxSourceDict[row.name] = row.source;
    }
    if (!bgmSource || !bgmSource->IsPlaying()) PlayBGM(titleBGM);
}

// The instance ends with its object, at the latest when the runtime does.
void AudioManager::OnDestroyed() {
    if (s_instance.Is(this)) s_instance.Reset();
}

void AudioManager::PlayTitleBGM() {
    PlayBGM(titleBGM);
}
void AudioManager::PlayGameBGM() {
    PlayBGM(gameBGM);
}

void AudioManager::PlayBGM(const engine::Asset<engine::AudioClip>& clip) {
    if (!clip || !bgmSource) return;
    // Asking for the clip that is already playing lets it run on instead of starting it over, so a
    // scene change with the same music is not heard.
    if (bgmSource->Clip() == clip && bgmSource->IsPlaying()) return;
    bgmSource->Stop();
    bgmSource->SetClip(clip);
    bgmSource->SetLoop(true);
    bgmSource->Play();
    engine::Log::Trace("bgm", clip.Path());
}

// Null means an unknown name, which is logged, or a row without a source, which is not.
engine::AudioSource* AudioManager::FindSource(const std::string& name) {
    auto it = fxSourceDict.find(name);
    if (it == fxSourceDict.end()) {
        engine::Log::Warning("指定されたSEキー「" + name + "」が見つかりませんでした。");
        return nullptr;
    }
    return it->second.Get();
}

void AudioManager::PlayFx(const std::string& name, const engine::Asset<engine::AudioClip>& clip) {
    engine::AudioSource* source = FindSource(name);
    if (!source || !clip) return;
    source->PlayOnTop(clip.Get());
    engine::Log::Trace("fx", name + " " + clip.Path());
}

void AudioManager::PlayFxWithBGMPause(const std::string& name,
                                      const engine::Asset<engine::AudioClip>& clip) {
    engine::AudioSource* source = FindSource(name);
    if (!source || !clip) return;
    if (StartSequence(PauseBGMWhileSE(engine::Ref<engine::AudioSource>(source), clip)))
        engine::Log::Trace("fx", name + " " + clip.Path());
}

// Both parameters are taken by value, since the sequence outlives the call that started it. The
// caller has checked the clip, which is used here without a test; bgmSource is tested again after
// the wait because it may be gone by then.
engine::Sequence AudioManager::PauseBGMWhileSE(engine::Ref<engine::AudioSource> fxSource,
                                               engine::Asset<engine::AudioClip> clip) {
    if (bgmSource && bgmSource->IsPlaying()) bgmSource->Pause();
    if (fxSource) fxSource->PlayOnTop(clip.Get());
    co_await engine::WaitSeconds(clip->Length());
    // Resumes only a paused source: music that was stopped stays stopped.
    if (bgmSource && !bgmSource->IsPlaying() && bgmSource->IsPaused()) bgmSource->Resume();
}

}  // namespace game
