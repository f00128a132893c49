// Keeps an image (a picture with words in it) in the current display language: shows the record of
// the current language key and follows every language change while enabled.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/EventList.h"
#include "engine/core/Ref.h"
#include "engine/reflect/TypeBuilderFwd.h"
#include "engine/ui/UIImage.h"
#include "game/settings/MultiLanguageModel.h"

namespace game {

class MultiLanguageImageTracker final : public engine::Behaviour {
public:
    static void Describe(engine::TypeBuilder<MultiLanguageImageTracker>& type);

    std::vector<MultiLanguageImageModel> LanguageValue;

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

    std::map<std::string, engine::Asset<engine::Sprite>> LanguageDic;
    engine::Ref<engine::UIImage> TargetImage;
    engine::ListenerId _languageListener = 0;
    std::string _shownLanguage;  // the key last shown (or found missing)
    bool _isBuilt = false;
};

}  // namespace game
