#include "game/settings/MultiLanguageImageTracker.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/TypeBuilder.h"
#include "game/settings/GlobalSetting.h"

namespace game {

void MultiLanguageImageTracker::Describe(engine::TypeBuilder<MultiLanguageImageTracker>& type) {
    type.Field("LanguageValue", &MultiLanguageImageTracker::LanguageValue);
}

void MultiLanguageImageTracker::OnCreated() {
    // Loads the store in a scene opened without the title screen, before any first frame reads
    // it (once per run; at once when the title has done it).
    GlobalSetting::InitializeSetting();
}

void MultiLanguageImageTracker::OnEnabled() {
    if (_languageListener == 0)
        _languageListener = GlobalSetting::LanguageChangeAction.AddListener(
            [this](const std::string& key) { OverwriteTextData(key); });
    // Shown again after a change it missed while hidden: a panel never opens in the old language.
    if (_isBuilt && _shownLanguage != GlobalSetting::CurrentLanguage)
        OverwriteTextData(GlobalSetting::CurrentLanguage);
}

void MultiLanguageImageTracker::OnFirstFrame() {
    TargetImage = engine::Ref<engine::UIImage>(GetComponent<engine::UIImage>());
    BuildDictionary();
    _isBuilt = true;
    OverwriteTextData(GlobalSetting::CurrentLanguage);
}

void MultiLanguageImageTracker::OnDisabled() {
    Unsubscribe();
}

void MultiLanguageImageTracker::OnDestroyed() {
    Unsubscribe();
}

void MultiLanguageImageTracker::Unsubscribe() {
    if (_languageListener != 0)
        GlobalSetting::LanguageChangeAction.RemoveListener(_languageListener);
    _languageListener = 0;
}

void MultiLanguageImageTracker::BuildDictionary() {
    LanguageDic.clear();
    for (const MultiLanguageImageModel& model : LanguageValue)
        LanguageDic.try_emplace(model.LanguageKey, model.Value);
}

void MultiLanguageImageTracker::OverwriteTextData(const std::string& languageKey) {
    if (!_isBuilt) return;
    _shownLanguage = languageKey;  // the first frame shows the language of that moment
    auto it = LanguageDic.find(languageKey);
    if (it == LanguageDic.end()) {
        engine::Log::Info(Owner().Name() + " not contain" + languageKey);
        return;
    }
    if (TargetImage) TargetImage->SetSprite(it->second);
}

}  // namespace game
