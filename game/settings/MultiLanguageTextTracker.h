// Keeps a label in the current display language: shows the record of the current language
// key and follows every language change while enabled. A screen that builds its text from a
// format hands the tracker the arguments (and, where the format varies, the per-language
// formats), so the format comes from the tracked text in every language.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/EventList.h"
#include "engine/core/Ref.h"
#include "engine/reflect/TypeBuilderFwd.h"
#include "engine/ui/TextLabel.h"
#include "game/settings/MultiLanguageModel.h"

namespace game {

class MultiLanguageTextTracker final : public engine::Behaviour {
public:
    static void Describe(engine::TypeBuilder<MultiLanguageTextTracker>& type);

    std::vector<MultiLanguageTextModel> LanguageValue;

    // Run-time only: the per-language values are formats with "{0}", "{1}"… filled from these.
    // False when the label could not be written (not started yet, or no such language).
    bool SetFormatArguments(std::vector<std::string> arguments);
    // Run-time only: other per-language values (formats) for the label, shown at once.
    void SetLanguageValue(std::vector<MultiLanguageTextModel> values);

    // The label's text from a format: through the label's tracker when it has one, else from
    // `fallbackFormat`.
    static void ShowFormat(engine::TextLabel* label, const std::string& fallbackFormat,
                           std::vector<std::string> arguments);
    static void ShowFormat(engine::TextLabel* label,
                           const std::vector<MultiLanguageTextModel>& formats,
                           const std::string& fallbackFormat, std::vector<std::string> arguments);
    // "{0}", "{1}"… replaced by the arguments; other braces stay as written.
    static std::string Fill(const std::string& format, const std::vector<std::string>& arguments);

protected:
    void OnCreated() override;
    void OnEnabled() override;
    void OnFirstFrame() override;
    void OnDisabled() override;
    void OnDestroyed() override;

private:
    void BuildDictionary();
    void OverwriteTextData(const std::string& languageKey);
    bool Show(const std::string& languageKey);
    void Unsubscribe();

    std::map<std::string, std::string> LanguageDic;
    engine::Ref<engine::TextLabel> TargetText;
    engine::ListenerId _languageListener = 0;
    std::string _shownLanguage;  // the key last shown (or found missing)
    std::vector<std::string> _formatArguments;
    bool _isFormat = false;
    bool _isBuilt = false;  // the first frame has taken the label and built the dictionary
};

}  // namespace game
