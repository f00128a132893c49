/*
 * Keeps preferences in memory as one map from key to int or string, filled from prefs.json on
 * first use and written back only by Save. Getters, setters and Save go through Loaded, which
 * reads again when the data directory has changed and then discards values not yet saved. A file
 * is accepted whole or not at all; a refused one is renamed out of the way and the map starts
 * empty. As both kinds share the map, setting a key replaces a value of the other kind.
 */
#include "engine/storage/Prefs.h"

#include <climits>
#include <filesystem>
#include <map>
#include <variant>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Result.h"
#include "engine/core/Runtime.h"
#include "engine/reflect/JsonData.h"
#include "engine/storage/Files.h"

namespace engine {

namespace {

using Value = std::variant<int, std::string>;

struct Store {
    bool loaded = false;
    std::string dir;  // the data dir the values came from
    std::map<std::string, Value> values;
};

Store& S() {
    return Runtime::Get<Store>();
}

// {"ints": {"key": 3}, "strings": {"key": "text"}}. Anything else refuses the whole file: an
// int that does not fit is never read as another number.
Result<std::map<std::string, Value>> ParsePrefs(const std::string& text) {
    auto document = DataDocument::ParseJson(text);
    if (!document) return MakeError("not valid JSON: " + document.ErrorText());
    const Json j = ToJson(document.Value().Root());
    if (!j.is_object()) return MakeError("not a JSON object");
    std::map<std::string, Value> out;
    // Both groups fill the same map, so a key present in both keeps the value of the group visited
    // later.
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& group = it.key();
        if (group != "ints" && group != "strings")
            return MakeError("at $." + group + ": unknown key '" + group + "'");
        if (!it.value().is_object())
            return MakeError("at $." + group + ": expected an object, found " +
                             detail::JsonTypeName(it.value()));
        for (auto kv = it.value().begin(); kv != it.value().end(); ++kv) {
            const Json& v = kv.value();
            const std::string where = "at $." + group + "." + kv.key() + ": ";
            if (group == "ints") {
                // The unsigned case comes first because such a number also counts as an integer,
                // and 18446744073709551615 read as int64_t would become -1 and seem to fit. A
                // number held as floating point is refused.
                const bool fits = v.is_number_unsigned() ? v.get<uint64_t>() <= INT_MAX
                                  : v.is_number_integer()
                                      ? v.get<int64_t>() >= INT_MIN && v.get<int64_t>() <= INT_MAX
                                      : false;
                if (!fits)
                    return MakeError(where +
                                     "expected an integer from -2147483648 to 2147483647, found " +
                                     (v.is_number() ? v.dump() : detail::JsonTypeName(v)));
                out[kv.key()] = static_cast<int>(v.get<int64_t>());
            } else {
                if (!v.is_string())
                    return MakeError(where + "expected a string, found " + detail::JsonTypeName(v));
                out[kv.key()] = v.get<std::string>();
            }
        }
    }
    return out;
}

Store& Loaded() {
    Store& s = S();
    const std::string& dir = Files::DataDir();
    if (s.loaded && s.dir == dir) return s;
    // Set before the file is read, so a missing or refused file is not tried again on each access.
    s.loaded = true;
    s.dir = dir;
    s.values.clear();
    std::string path = Prefs::FilePath();
    // No file is the normal state before the first save, so it gives an empty map without an
    // error.
    if (dir.empty() || !Files::Exists(path)) return s;
    auto text = Files::ReadText(path);
    Result<std::map<std::string, Value>> parsed =
        text ? ParsePrefs(text.Value()) : Result<std::map<std::string, Value>>(text.TakeError());
    if (parsed) {
        s.values = std::move(parsed.Value());
        return s;
    }
    // The refused file is moved before the caller can go on, because the next Save would write
    // over it. If the rename fails, the log line carries that error and the file stays where it
    // was.
    auto aside = Files::SetAside(path);
    std::string name = std::filesystem::path(path).filename().string();
    Log::Error(name + " could not be read (" + parsed.ErrorText() + "); " +
               (aside ? "kept it as " + std::filesystem::path(aside.Value()).filename().string()
                      : aside.ErrorText()) +
               "; the preferences start empty");
    return s;
}

}  // namespace

std::string Prefs::FilePath() {
    // With no data directory this is the bare "prefs.json", relative to the current folder, which
    // is why Loaded and Save test the directory before they touch the file.
    return Files::Join(Files::DataDir(), "prefs.json");
}

int Prefs::GetInt(const std::string& key, int defaultValue) {
    auto& v = Loaded().values;
    auto it = v.find(key);
    if (it == v.end()) return defaultValue;
    // A key that holds a string gives the default; "3" is not converted to 3.
    if (auto* i = std::get_if<int>(&it->second)) return *i;
    return defaultValue;
}

void Prefs::SetInt(const std::string& key, int value) {
    Loaded().values[key] = value;
}

std::string Prefs::GetString(const std::string& key, const std::string& defaultValue) {
    auto& v = Loaded().values;
    auto it = v.find(key);
    if (it == v.end()) return defaultValue;
    if (auto* s = std::get_if<std::string>(&it->second)) return *s;
    return defaultValue;
}

void Prefs::SetString(const std::string& key, const std::string& value) {
    Loaded().values[key] = value;
}

bool Prefs::HasKey(const std::string& key) {
    // True for a value of either kind, so GetInt may still return its default for a key that
    // exists.
    return Loaded().values.count(key) > 0;
}

void Prefs::DeleteKey(const std::string& key) {
    Loaded().values.erase(key);
}

void Prefs::DeleteAll() {
    // Only memory is emptied; the file keeps its contents until Save.
    Loaded().values.clear();
}

bool Prefs::Save() {
    // Going through Loaded means that a Save before any other access writes back what the file
    // held, not an empty map.
    Store& s = Loaded();
    if (s.dir.empty()) {
        Log::Error("preferences not saved: no data directory");
        return false;
    }
    // Made objects from the start because a default Json value is null, which ParsePrefs would
    // refuse on the next load. An empty store saves two empty groups.
    Json ints = Json::object(), strings = Json::object();
    for (auto& [key, value] : s.values) {
        if (auto* i = std::get_if<int>(&value))
            ints[key] = *i;
        else
            strings[key] = std::get<std::string>(value);
    }
    Json j = {{"ints", ints}, {"strings", strings}};
    std::vector<std::string> replaced;
    auto text = DumpJson(j, 2, replaced);
    if (!text) {  // only ints and strings go in, so this is the library's own refusal
        Log::Error("preferences not saved: " + text.ErrorText());
        return false;
    }
    // Bad bytes are reported but do not stop the save; the values in memory stay as they were.
    for (const std::string& path : replaced)
        Log::Error("preferences: the text at " + path +
                   " is not UTF-8; saved with its bad bytes replaced");
    auto r = Files::WriteAtomic(FilePath(), text.Value() + "\n");
    if (!r) {
        Log::Error("preferences not saved: " + r.ErrorText());
        return false;
    }
    if (Log::TraceEnabled()) Log::Trace("prefs-save");
    return true;
}

}  // namespace engine
