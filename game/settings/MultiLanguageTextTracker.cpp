/*
 * Writes the current language's text to a label, filled with arguments when some were given. The
 * first frame takes the label and builds the dictionary; from then on language changes, new
 * arguments and new records all end in Show. Other code comes in through the static ShowFormat
 * functions, which try the label's tracker and use the caller's fallback format when the tracker
 * reports that nothing was written.
 */
#include "game/settings/MultiLanguageTextTracker.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/TypeBuilder.h"
#include "game/settings/GlobalSetting.h"

namespace game {

void MultiLanguageTextTracker::Describe(engine::TypeBuilder<MultiLanguageTextTracker>& type) {
    type.Field("LanguageValue", &MultiLanguageTextTracker::LanguageValue);
}

void MultiLanguageTextTracker::OnCreated() {
    // Loads the store in a scene opened without the title screen, before any first frame reads
    // it (once per run; at once when the title has done it).
    GlobalSetting::InitializeSetting();
}

void MultiLanguageTextTracker::OnEnabled() {
    // Zero means not subscribed, so enabling twice adds no second listener.
    if (_languageListener == 0)
        _languageListener = GlobalSetting::LanguageChangeAction.AddListener(
            [this](const std::string& key) { OverwriteTextData(key); });
    // Shown again after a change it missed while hidden: a panel never opens in the old language.
    if (_isBuilt && _shownLanguage != GlobalSetting::CurrentLanguage)
        OverwriteTextData(GlobalSetting::CurrentLanguage);
}

void MultiLanguageTextTracker::OnFirstFrame() {
    TargetText = engine::Ref<engine::TextLabel>(GetComponent<engine::TextLabel>());
    BuildDictionary();
    // Must come before the call below, since Show returns early while this is false.
    _isBuilt = true;
    OverwriteTextData(GlobalSetting::CurrentLanguage);
}

void MultiLanguageTextTracker::OnDisabled() {
    Unsubscribe();
}

void MultiLanguageTextTracker::OnDestroyed() {
    Unsubscribe();
}

// The listener captures `this`, so it must be gone before the object is. Zeroing the id makes a
// destroy after a disable harmless.
void MultiLanguageTextTracker::Unsubscribe() {
    if (_languageListener != 0)
        GlobalSetting::LanguageChangeAction.RemoveListener(_languageListener);
    _languageListener = 0;
}

void MultiLanguageTextTracker::BuildDictionary() {
    LanguageDic.clear();
    // With duplicate keys the first record wins, as in FindLanguage.
    for (const MultiLanguageTextModel& model : LanguageValue)
        LanguageDic.try_emplace(model.LanguageKey, model.Value);
}

void MultiLanguageTextTracker::OverwriteTextData(const std::string& languageKey) {
    Show(languageKey);
}

bool MultiLanguageTextTracker::Show(const std::string& languageKey) {
    // Before the first frame there is nothing built yet; the first frame shows the language.
    if (!_isBuilt) return false;
    // Recorded even when the lookup fails, so that OnEnabled does not search and log again for the
    // same missing key.
    _shownLanguage = languageKey;
    auto it = LanguageDic.find(languageKey);
    if (it == LanguageDic.end()) {
        engine::Log::Info(Owner().Name() + " not contain" + languageKey);
        return false;
    }
    if (!TargetText) return false;
    // Filled from the stored format each time, so the arguments survive a language change.
    TargetText->SetText(_isFormat ? Fill(it->second, _formatArguments) : it->second);
    return true;
}

bool MultiLanguageTextTracker::SetFormatArguments(std::vector<std::string> arguments) {
    // Kept even when Show returns false: arguments handed over before the first frame are used by
    // OnFirstFrame.
    _formatArguments = std::move(arguments);
    _isFormat = true;
    return Show(GlobalSetting::CurrentLanguage);
}

void MultiLanguageTextTracker::SetLanguageValue(std::vector<MultiLanguageTextModel> values) {
    LanguageValue = std::move(values);
    if (!_isBuilt) return;  // the first frame builds and shows them
    BuildDictionary();
    OverwriteTextData(GlobalSetting::CurrentLanguage);
}

void MultiLanguageTextTracker::ShowFormat(engine::TextLabel* label,
                                          const std::string& fallbackFormat,
                                          std::vector<std::string> arguments) {
    if (!label) return;
    // The arguments are copied into the tracker, because the fallback below may still need them.
    if (auto* tracker = label->GetComponent<MultiLanguageTextTracker>();
        tracker && !tracker->LanguageValue.empty() && tracker->SetFormatArguments(arguments))
        return;
    // Without a tracker, before its first frame or without the language: the code's format,
    // so the number shown is never a stale one.
    label->SetText(Fill(fallbackFormat, arguments));
}

void MultiLanguageTextTracker::ShowFormat(engine::TextLabel* label,
                                          const std::vector<MultiLanguageTextModel>& formats,
                                          const std::string& fallbackFormat,
                                          std::vector<std::string> arguments) {
    if (!label) return;
    // Empty formats leave the tracker's own records in place. Otherwise they are swapped first, so
    // that the call below fills the new format with the new arguments.
    if (auto* tracker = label->GetComponent<MultiLanguageTextTracker>();
        tracker && !formats.empty())
        tracker->SetLanguageValue(formats);
    ShowFormat(label, fallbackFormat, std::move(arguments));
}

// With arguments "3" and "10", "{0}/{1}" becomes "3/10", while "{2}", "{}" and "{a}" are copied
// unchanged.
std::string MultiLanguageTextTracker::Fill(const std::string& format,
                                           const std::vector<std::string>& arguments) {
    std::string out;
    out.reserve(format.size());
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '{') {
            const size_t close = format.find('}', i + 1);
            // Allows one to three characters between the braces, so the index stays at 999 or
            // below and cannot overflow.
            if (close != std::string::npos && close > i + 1 && close - i <= 4) {
                size_t index = 0;
                bool digits = true;
                for (size_t j = i + 1; j < close; ++j) {
                    if (format[j] < '0' || format[j] > '9')
                        digits = false;
                    else
                        index = index * 10 + static_cast<size_t>(format[j] - '0');
                }
                if (digits && index < arguments.size()) {
                    out += arguments[index];
                    // The loop's increment then steps past the brace. Inserted text is not scanned
                    // again, so an argument containing "{1}" appears literally.
                    i = close;
                    continue;
                }
            }
        }
        out += format[i];
    }
    return out;
}

}  // namespace game
