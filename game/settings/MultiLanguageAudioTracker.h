// Keeps an audio source's clip (a voice) in the current display language: shows the record of the
// current language key and follows every language change while enabled.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/EventList.h"
#include "engine/core/Ref.h"
#include "engine/reflect/TypeBuilderFwd.h"
#include "game/settings/MultiLanguageModel.h"

namespace game {

class MultiLanguageAudioTracker final : public engine::Behaviour {
public:
    static void Describe(engine::TypeBuilder<MultiLanguageAudioTracker>& type);

    std::vector<MultiLanguageAudioModel> LanguageValue;

protected:
    void OnCreated() override;
    void OnEnabled() override;
    void OnFirstFrame() override;
    void OnDisabled() override;
    void OnDestroyed() override;

private:
    void BuildDictionary();
    void OverwriteTextData(const std::string& languageKey);
    void Unsubscribe();

    std::map<std::string, engine::Asset<engine::AudioClip>> LanguageDic;
    engine::Ref<engine::AudioSource> TargetAudio;
    engine::ListenerId _languageListener = 0;
    std::string _shownLanguage;  // the key last shown (or found missing)
    bool _isBuilt = false;
};

}  // namespace game
