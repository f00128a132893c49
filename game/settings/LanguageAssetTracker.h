// Keeps one asset of its object (a picture, a voice) in the current display language: shows the
// record of the current language key and follows every language change while enabled. A tracker
// names its records' type and says where the asset goes.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/EventList.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "game/settings/GlobalSetting.h"

namespace game {

template <class Model, class Value>
class LanguageAssetTracker : public engine::Behaviour {
public:
    std::vector<Model> LanguageValue;

protected:
    // Finds what the asset is shown on, at the first frame.
    virtual void FindTarget() = 0;
    virtual void Show(const Value& value) = 0;

    void OnCreated() override {
        // Loads the store in a scene opened without the title screen, before any first frame
        // reads it (once per run; at once when the title has done it).
        GlobalSetting::InitializeSetting();
    }
    void OnEnabled() override {
        if (_languageListener == 0)
            _languageListener = GlobalSetting::LanguageChangeAction.AddListener(
                [this](const std::string& key) { OverwriteTextData(key); });
        // Shown again after a change it missed while hidden: a panel never opens in the old
        // language.
        if (_isBuilt && _shownLanguage != GlobalSetting::CurrentLanguage)
            OverwriteTextData(GlobalSetting::CurrentLanguage);
    }
    void OnFirstFrame() override {
        FindTarget();
        LanguageDic.clear();
        for (const Model& model : LanguageValue)
            LanguageDic.try_emplace(model.LanguageKey, model.Value);
        _isBuilt = true;
        OverwriteTextData(GlobalSetting::CurrentLanguage);
    }
    void OnDisabled() override { Unsubscribe(); }
    void OnDestroyed() override { Unsubscribe(); }

private:
    void OverwriteTextData(const std::string& languageKey) {
        if (!_isBuilt) return;
        _shownLanguage = languageKey;  // the first frame shows the language of that moment
        auto it = LanguageDic.find(languageKey);
        if (it == LanguageDic.end()) {
            engine::Log::Info(Owner().Name() + " not contain" + languageKey);
            return;
        }
        Show(it->second);
    }
    void Unsubscribe() {
        if (_languageListener != 0)
            GlobalSetting::LanguageChangeAction.RemoveListener(_languageListener);
        _languageListener = 0;
    }

    std::map<std::string, Value> LanguageDic;
    engine::ListenerId _languageListener = 0;
    std::string _shownLanguage;  // the key last shown (or found missing)
    bool _isBuilt = false;
};

}  // namespace game
