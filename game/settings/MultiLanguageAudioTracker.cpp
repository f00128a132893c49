#include "game/settings/MultiLanguageAudioTracker.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/TypeBuilder.h"
#include "game/settings/GlobalSetting.h"

namespace game {

void MultiLanguageAudioTracker::Describe(engine::TypeBuilder<MultiLanguageAudioTracker>& type) {
    type.Field("LanguageValue", &MultiLanguageAudioTracker::LanguageValue);
}

void MultiLanguageAudioTracker::OnCreated() {
    // Loads the store in a scene opened without the title screen, before any first frame reads
    // it (once per run; at once when the title has done it).
    GlobalSetting::InitializeSetting();
}

void MultiLanguageAudioTracker::OnEnabled() {
    if (_languageListener == 0)
        _languageListener = GlobalSetting::LanguageChangeAction.AddListener(
            [this](const std::string& key) { OverwriteTextData(key); });
    // Shown again after a change it missed while hidden: a panel never opens in the old language.
    if (_isBuilt && _shownLanguage != GlobalSetting::CurrentLanguage)
        OverwriteTextData(GlobalSetting::CurrentLanguage);
}

void MultiLanguageAudioTracker::OnFirstFrame() {
    TargetAudio = engine::Ref<engine::AudioSource>(GetComponent<engine::AudioSource>());
    BuildDictionary();
    _isBuilt = true;
    OverwriteTextData(GlobalSetting::CurrentLanguage);
}

void MultiLanguageAudioTracker::OnDisabled() {
    Unsubscribe();
}

void MultiLanguageAudioTracker::OnDestroyed() {
    Unsubscribe();
}

void MultiLanguageAudioTracker::Unsubscribe() {
    if (_languageListener != 0)
        GlobalSetting::LanguageChangeAction.RemoveListener(_languageListener);
    _languageListener = 0;
}

void MultiLanguageAudioTracker::BuildDictionary() {
    LanguageDic.clear();
    for (const MultiLanguageAudioModel& model : LanguageValue)
        LanguageDic.try_emplace(model.LanguageKey, model.Value);
}

void MultiLanguageAudioTracker::OverwriteTextData(const std::string& languageKey) {
    if (!_isBuilt) return;
    _shownLanguage = languageKey;  // the first frame shows the language of that moment
    auto it = LanguageDic.find(languageKey);
    if (it == LanguageDic.end()) {
        engine::Log::Info(Owner().Name() + " not contain" + languageKey);
        return;
    }
    if (TargetAudio) TargetAudio->SetClip(it->second);
}

}  // namespace game
