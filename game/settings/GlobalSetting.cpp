/*
 * Holds the settings in static members and mirrors them to one JSON file. languageKeyList tells
 * whether the store has started: while it is unset, EnsureInitialised runs InitializeSetting,
 * which loads the file and, if that brings no language list, takes the asset's defaults and saves
 * them. The Change methods set a member, notify the listeners and then save the whole store.
 * GlobalSettingConfig stands between memory and file, with ToJson and FromJson as the two
 * directions; the level flags are a map in memory and a list in the record.
 */
#include "game/settings/GlobalSetting.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/storage/Assets.h"
#include "game/settings/JsonHelper.h"

namespace game {

namespace {

// Floats go out in their shortest form (0.7, not 0.699999988079071). By printf, which every
// standard library has for floats (not all have to_chars).
double ShortestDouble(float value) {
    char buf[32];
    // Nine significant digits are enough to bring back any IEEE single exactly, so the loop ends
    // with a matching text. 0.7f matches at six digits as 0.7; one third needs eight and goes out
    // as 0.33333334.
    for (int digits = 6; digits <= 9; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(value));
        if (std::strtof(buf, nullptr) == value) break;
    }
    return std::strtod(buf, nullptr);
}

// The file holds finite numbers only (its reader refuses anything else): a volume that is not
// finite goes out as full volume, minus infinity as silence, with an error line, rather than
// refusing the save and losing the level flags with it.
double WritableVolume(float volume, const char* name) {
    if (std::isfinite(volume)) return ShortestDouble(volume);
    // NaN compares false with zero and so lands on the full-volume side.
    const double written = volume < 0 ? 0.0 : 1.0;
    engine::Log::Error(std::string("GlobalSetting: ") + name +
                       " is not a finite number; saved as " + (written == 0.0 ? "0" : "1"));
    return written;
}

// Reads one member through the codec of its type. A missing key counts as success and leaves out
// untouched, so the record's initial value stays, for instance 0 for a volume. A value that is
// present but cannot be read returns the codec's error.
template <class F>
engine::Result<void> ReadMember(engine::DataValue json, const char* key, F& out,
                                engine::LoadContext& ctx) {
    engine::DataValue value = json.Find(key);
    if (value.IsMissing()) return {};
    engine::PathScope scope(ctx, key);
    return engine::FieldCodec<F>::Read(value, out, ctx);
}

}  // namespace

// ---- the file record ----------------------------------------------------------------

nlohmann::ordered_json GlobalSetting::GlobalSettingConfig::ToJson() const {
    // ordered_json keeps insertion order, so the order of these statements is the order in the
    // file.
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    out["MusicVolume"] = WritableVolume(MusicVolume, "MusicVolume");
    out["SoundVolume"] = WritableVolume(SoundVolume, "SoundVolume");
    out["CurrentLanguage"] = CurrentLanguage;
    out["CurrentLanguageIndex"] = CurrentLanguageIndex;
    // An unset key list goes out as null, which FromJson turns back into an unset one. An unset
    // level list goes out as an empty array instead; both forms give an empty LevelActiveDic on
    // loading.
    out["LanguageKeyList"] =
        LanguageKeyList ? nlohmann::ordered_json(*LanguageKeyList) : nlohmann::ordered_json();
    nlohmann::ordered_json levels = nlohmann::ordered_json::array();
    if (LevelActiveList)
        for (const LevelActiveEntry& e : *LevelActiveList) {
            nlohmann::ordered_json entry = nlohmann::ordered_json::object();
            entry["Key"] = e.Key;
            entry["Value"] = e.Value;
            levels.push_back(std::move(entry));
        }
    out["LevelActiveList"] = std::move(levels);
    return out;
}

// Stops at the first member that fails, so the caller gets a complete record or an error, never a
// half-filled record.
engine::Result<GlobalSetting::GlobalSettingConfig> GlobalSetting::GlobalSettingConfig::FromJson(
    engine::DataValue json, const std::string& where) {
    engine::PlainLoadContext ctx(where);
    if (!json.IsObject())
        return ctx.Fail(std::string("expected an object, found ") + engine::detail::KindName(json));
    GlobalSettingConfig config;
    if (auto r = ReadMember(json, "MusicVolume", config.MusicVolume, ctx); !r) return r.TakeError();
    if (auto r = ReadMember(json, "SoundVolume", config.SoundVolume, ctx); !r) return r.TakeError();
    if (auto r = ReadMember(json, "CurrentLanguage", config.CurrentLanguage, ctx); !r)
        return r.TakeError();
    if (auto r = ReadMember(json, "CurrentLanguageIndex", config.CurrentLanguageIndex, ctx); !r)
        return r.TakeError();
    // Null leaves the optional unset, while an empty array gives a list that is set but has no
    // keys. The difference matters: InitializeSetting takes any list that is set, even an empty
    // one, as a started store.
    if (engine::DataValue keyList = json.Find("LanguageKeyList"); !keyList.IsNull()) {
        std::vector<std::string> keys;
        if (auto r = ReadMember(json, "LanguageKeyList", keys, ctx); !r) return r.TakeError();
        config.LanguageKeyList = std::move(keys);
    }
    if (engine::DataValue list = json.Find("LevelActiveList"); !list.IsNull()) {
        engine::PathScope scope(ctx, "LevelActiveList");
        if (!list.IsArray()) return ctx.Fail("expected an array of {\"Key\", \"Value\"} objects");
        std::vector<LevelActiveEntry> levels;
        for (size_t i = 0; i < list.Size(); ++i) {
            engine::PathScope item(ctx, "[" + std::to_string(i) + "]");
            engine::DataValue e = list[i];
            if (!e.IsObject()) return ctx.Fail("expected an object with \"Key\" and \"Value\"");
            LevelActiveEntry entry;
            // An entry without "Key" keeps the empty string and one without "Value" keeps false;
            // neither is an error.
            if (auto r = ReadMember(e, "Key", entry.Key, ctx); !r) return r.TakeError();
            if (auto r = ReadMember(e, "Value", entry.Value, ctx); !r) return r.TakeError();
            levels.push_back(std::move(entry));
        }
        config.LevelActiveList = std::move(levels);
    }
    return config;
}

// ---- the store ------------------------------------------------------------------------

std::string GlobalSetting::ConfigPath() {
    return JsonHelper::PathOf(ConfigFileName);
}

void GlobalSetting::EnsureInitialised() {
    if (!languageKeyList) InitializeSetting();
}

void GlobalSetting::InitializeSetting() {
    if (languageKeyList) return;
    // The file comes first, so saved settings win over the asset. If it has no language list, the
    // asset replaces volumes, language and index, but level flags read from the file stay.
    LoadConfig();
    if (languageKeyList) return;
    if (!ApplyAssetDefaults()) {
        // Without defaults the store stays uninitialised and keeps the values every reader
        // expects before start-up, rather than the zero volumes of an empty record.
        MusicVolume = 1.0f;
        SoundVolume = 1.0f;
        CurrentLanguage = "English";
        currentLanguageIndex = 0;
        return;
    }
    // languageKeyList is set by now, so this call does not lead back into InitializeSetting.
    SaveConfig();
}

// Assigns nothing until the asset has loaded and passed IsUsable, so a false return leaves the
// store as it was. ClearConfig relies on this to go on with the old values.
bool GlobalSetting::ApplyAssetDefaults() {
    auto loaded = engine::Assets::LoadData<GlimwiseSetting>(GlobalGlimwiseSettingPath);
    // Appended, not a chain of +: GCC 12 warns falsely (-Warray-bounds) on the chain here.
    std::string asset = "the default settings \"";
    asset += GlobalGlimwiseSettingPath;
    asset += '"';
    if (!loaded) {
        engine::Log::Error("GlobalSetting: cannot load " + asset + ": " + loaded.ErrorText());
        return false;
    }
    if (!loaded->IsUsable()) {
        engine::Log::Error("GlobalSetting: " + asset +
                           " need a non-empty LanguagesKey and a DefaultLanguagesIndex inside it");
        return false;
    }
    DefaultGlimwiseSetting = std::move(loaded.Value());
    MusicVolume = DefaultGlimwiseSetting->DefaultBackgroundMusic;
    SoundVolume = DefaultGlimwiseSetting->DefaultSoundFxMusic;
    currentLanguageIndex = DefaultGlimwiseSetting->DefaultLanguagesIndex;
    languageKeyList = DefaultGlimwiseSetting->LanguagesKey;
    // IsUsable has already shown that the index lies inside the list.
    CurrentLanguage = (*languageKeyList)[static_cast<size_t>(currentLanguageIndex)];
    return true;
}

void GlobalSetting::LoadConfig() {
    auto loaded = JsonHelper::LoadFromJson<GlobalSettingConfig>(ConfigFileName);
    // Stays in its initial state if loading fails: zero volumes, no language and no key list. The
    // unset key list is what makes InitializeSetting turn to the asset.
    GlobalSettingConfig config;
    if (loaded) {
        config = std::move(loaded.Value());
    } else {
        // An unreadable file counts as absent; it is moved aside, never overwritten.
        auto kept = JsonHelper::KeepAside(ConfigFileName);
        engine::Log::Error("GlobalSetting: ignoring an unreadable configuration file (" +
                           loaded.ErrorText() + "); " +
                           (kept ? "kept as " + kept.Value() : kept.ErrorText()));
    }
    // Replaces the store's values as a whole and fires no change event, so listeners do not hear
    // of loaded values.
    MusicVolume = config.MusicVolume;
    SoundVolume = config.SoundVolume;
    CurrentLanguage = config.CurrentLanguage;
    currentLanguageIndex = config.CurrentLanguageIndex;
    languageKeyList = config.LanguageKeyList;
    LevelActiveDic = ConvertListToDictionary(config.LevelActiveList);
}

void GlobalSetting::SaveConfig() {
    if (!languageKeyList) {
        // Saving before start-up would put the placeholder values over the player's file:
        // start up first, then lay the flags set so far over what was loaded.
        OrderedMap<std::string, bool> pending = LevelActiveDic;
        // Held for the failure path below, because InitializeSetting overwrites them either way.
        // If it succeeds, these values are dropped in favour of the loaded ones and only the flags
        // carry over.
        const float music = MusicVolume, sound = SoundVolume;
        const std::string language = CurrentLanguage;
        const int index = currentLanguageIndex;
        InitializeSetting();
        if (!languageKeyList) {
            // Keep what the run has in memory; only the file is out of reach.
            MusicVolume = music;
            SoundVolume = sound;
            CurrentLanguage = language;
            currentLanguageIndex = index;
            LevelActiveDic = std::move(pending);
            engine::Log::Error(
                "GlobalSetting: not saved, the settings store could not be initialised");
            return;
        }
        // With A true and B false in the file and B set to true before start-up, the store ends
        // with both true.
        for (auto& [key, value] : pending) LevelActiveDic.Set(key, value);
    }
    GlobalSettingConfig config;
    config.MusicVolume = MusicVolume;
    config.SoundVolume = SoundVolume;
    config.CurrentLanguage = CurrentLanguage;
    config.CurrentLanguageIndex = currentLanguageIndex;
    config.LanguageKeyList = languageKeyList;
    config.LevelActiveList = ConvertDictionaryToList(LevelActiveDic);
    auto written = JsonHelper::SaveToJson(config, ConfigFileName);
    // After a failed write the values stay in memory, and the next successful save writes them
    // along with the rest.
    if (!written) {
        engine::Log::Error("GlobalSetting: cannot write the configuration file: " +
                           written.ErrorText());
        return;
    }
    engine::Log::Trace("config-write", ConfigFileName);
}

// Deletes the file and resets memory without writing or firing change events; the next SaveConfig
// creates the file again.
void GlobalSetting::ClearConfig() {
    JsonHelper::Delete(ConfigFileName);
    if (!ApplyAssetDefaults()) {
        // Keep the store usable with what it had; the flags are still cleared.
        engine::Log::Error("GlobalSetting: settings cleared without the default settings");
    }
    LevelActiveDic.Clear();
}

void GlobalSetting::ChangeMusicVolume(float volume) {
    // Has to come before the assignment: on a store that has not started, SaveConfig would load
    // the file and replace the new volume with the old one.
    EnsureInitialised();
    MusicVolume = volume;
    // Listeners run after the member is set and before the file is written, so they read the new
    // value from the store too.
    MusicChangeAction.Invoke(volume);
    SaveConfig();
}

void GlobalSetting::ChangeSoundVolume(float volume) {
    EnsureInitialised();
    SoundVolume = volume;
    SoundChangeAction.Invoke(volume);
    SaveConfig();
}

// Sets the name only and leaves currentLanguageIndex alone; StepLanguage updates the index before
// it calls this. CurrentLanguage is set before the event because DialogPanel looks up its lines by
// it while handling the change.
void GlobalSetting::ChangeCurrentLanguage(const std::string& language) {
    EnsureInitialised();
    CurrentLanguage = language;
    LanguageChangeAction.Invoke(language);
    SaveConfig();
}

void GlobalSetting::NextLanguage() {
    StepLanguage(+1);
}
void GlobalSetting::PrevLanguage() {
    StepLanguage(-1);
}

void GlobalSetting::StepLanguage(int step) {
    EnsureInitialised();
    if (!languageKeyList || languageKeyList->empty()) return;  // nothing to cycle through
    const int64_t count = static_cast<int64_t>(languageKeyList->size());
    // Stepped in 64 bits: a stored index may be any int, and past either end it wraps.
    int64_t index = static_cast<int64_t>(currentLanguageIndex) + step;
    // With three languages, index 2 plus 1 gives 3 and wraps to 0, and index 0 minus 1 gives -1
    // and wraps to 2. A stored index far outside, such as 10, also lands on 0 after one step.
    if (index >= count) index = 0;
    if (index < 0) index = count - 1;
    currentLanguageIndex = static_cast<int>(index);
    ChangeCurrentLanguage((*languageKeyList)[static_cast<size_t>(currentLanguageIndex)]);
}

std::vector<GlobalSetting::LevelActiveEntry> GlobalSetting::ConvertDictionaryToList(
    const OrderedMap<std::string, bool>& dictionary) {
    std::vector<LevelActiveEntry> out;
    for (const auto& [key, value] : dictionary) out.push_back({key, value});
    return out;
}

// An unset list gives an empty map. Entries are set in list order, so a key that occurs twice ends
// with its last value.
OrderedMap<std::string, bool> GlobalSetting::ConvertListToDictionary(
    const std::optional<std::vector<LevelActiveEntry>>& list) {
    OrderedMap<std::string, bool> out;
    if (list)
        for (const LevelActiveEntry& e : *list) out.Set(e.Key, e.Value);
    return out;
}

void GlobalSetting::ResetForTests() {
    MusicVolume = 1.0f;
    SoundVolume = 1.0f;
    CurrentLanguage = "English";
    // Assigning empty lists drops the registered listeners along with the values.
    MusicChangeAction = {};
    SoundChangeAction = {};
    LanguageChangeAction = {};
    currentLanguageIndex = 0;
    // Unsetting the list marks the store as not started, so the next call that needs it reads the
    // file again.
    languageKeyList.reset();
    DefaultGlimwiseSetting.reset();
    LevelActiveDic.Clear();
}

}  // namespace game
