// The process-wide settings store: volumes, display language and level unlock flags,
// persisted whole in "GlobalSettingConfig.json" in the data directory after every change.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/EventList.h"
#include "engine/core/Result.h"
#include "engine/reflect/DataValue.h"
#include "game/settings/GlimwiseSetting.h"
#include "game/settings/OrderedMap.h"

namespace game {

class GlobalSetting {
public:
    struct LevelActiveEntry {
        std::string Key;
        bool Value = false;
    };

    // The image of the store in the configuration file; members in file order.
    struct GlobalSettingConfig {
        float MusicVolume = 0;
        float SoundVolume = 0;
        std::string CurrentLanguage;  // empty when the file had none
        int CurrentLanguageIndex = 0;
        std::optional<std::vector<std::string>> LanguageKeyList;
        std::optional<std::vector<LevelActiveEntry>> LevelActiveList;

        nlohmann::ordered_json ToJson() const;
        // Members in any order; unknown members are ignored. `where` names the source.
        static engine::Result<GlobalSettingConfig> FromJson(engine::DataValue json,
                                                            const std::string& where);
    };

    GlobalSetting() = delete;

    static inline float MusicVolume = 1.0f;
    static inline float SoundVolume = 1.0f;
    static inline std::string CurrentLanguage = "English";
    static inline engine::EventList<float> MusicChangeAction;
    static inline engine::EventList<float> SoundChangeAction;
    static inline engine::EventList<std::string> LanguageChangeAction;
    static constexpr const char* GlobalGlimwiseSettingPath =
        "GlimwiseSetting/DefaultGlimwiseSetting";
    static constexpr const char* ConfigFileName = "GlobalSettingConfig.json";
    static inline OrderedMap<std::string, bool> LevelActiveDic;

    static void InitializeSetting();
    static void LoadConfig();
    static void SaveConfig();
    static void ClearConfig();
    static void ChangeMusicVolume(float volume);
    static void ChangeSoundVolume(float volume);
    static void ChangeCurrentLanguage(const std::string& language);
    static void NextLanguage();
    static void PrevLanguage();

    // One fresh record per language key, in list order, with only LanguageKey set.
    template <class TModel>
    static std::vector<TModel> GetDefaultLanguageKey() {
        EnsureInitialised();
        std::vector<TModel> out;
        if (languageKeyList)
            for (const std::string& key : *languageKeyList) {
                TModel model{};
                model.LanguageKey = key;
                out.push_back(std::move(model));
            }
        return out;
    }

    static bool IsInitialised() { return languageKeyList.has_value(); }
    static int CurrentLanguageIndex() { return currentLanguageIndex; }
    static const std::optional<std::vector<std::string>>& LanguageKeys() { return languageKeyList; }
    // The configuration file's full path in the current data directory.
    static std::string ConfigPath();
    // Back to the state of a fresh process (tests; the file on disk is left alone).
    static void ResetForTests();

private:
    static void EnsureInitialised();
    static bool ApplyAssetDefaults();
    static void StepLanguage(int step);
    static std::vector<LevelActiveEntry> ConvertDictionaryToList(
        const OrderedMap<std::string, bool>& dictionary);
    static OrderedMap<std::string, bool> ConvertListToDictionary(
        const std::optional<std::vector<LevelActiveEntry>>& list);

    static inline int currentLanguageIndex = 0;
    static inline std::optional<std::vector<std::string>> languageKeyList;
    static inline std::optional<GlimwiseSetting> DefaultGlimwiseSetting;
};

}  // namespace game
