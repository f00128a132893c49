#include "engine/storage/Prefs.h"

#include <climits>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <variant>

#include "engine/core/Log.h"
#include "engine/core/Result.h"
#include "engine/core/Runtime.h"
#include "engine/storage/Files.h"

namespace engine {

namespace {

using Value = std::variant<int, std::string>;
using Json = nlohmann::json;

struct Store {
    bool loaded = false;
    std::string dir;  // the data dir the values came from
    std::map<std::string, Value> values;
};

Store& S() {
    return Runtime::Get<Store>();
}

// {"ints": {"key": 3}, "strings": {"key": "text"}}
Result<std::map<std::string, Value>> ParsePrefs(const std::string& text) {
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded()) return MakeError("not valid JSON");
    if (!j.is_object()) return MakeError("not a JSON object");
    std::map<std::string, Value> out;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& group = it.key();
        if (group != "ints" && group != "strings") return MakeError("unknown key '" + group + "'");
        if (!it.value().is_object()) return MakeError("'" + group + "' is not an object");
        for (auto kv = it.value().begin(); kv != it.value().end(); ++kv) {
            const Json& v = kv.value();
            if (group == "ints") {
                if (!v.is_number_integer() || v.get<int64_t>() < INT_MIN ||
                    v.get<int64_t>() > INT_MAX)
                    return MakeError("'" + kv.key() + "' is not a 32-bit integer");
                out[kv.key()] = static_cast<int>(v.get<int64_t>());
            } else {
                if (!v.is_string()) return MakeError("'" + kv.key() + "' is not a string");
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
    s.loaded = true;
    s.dir = dir;
    s.values.clear();
    std::string path = Prefs::FilePath();
    if (dir.empty() || !Files::Exists(path)) return s;
    auto text = Files::ReadText(path);
    Result<std::map<std::string, Value>> parsed =
        text ? ParsePrefs(text.Value()) : Result<std::map<std::string, Value>>(text.TakeError());
    if (parsed) {
        s.values = std::move(parsed.Value());
        return s;
    }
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
    return Files::Join(Files::DataDir(), "prefs.json");
}

int Prefs::GetInt(const std::string& key, int defaultValue) {
    auto& v = Loaded().values;
    auto it = v.find(key);
    if (it == v.end()) return defaultValue;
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
    return Loaded().values.count(key) > 0;
}

void Prefs::DeleteKey(const std::string& key) {
    Loaded().values.erase(key);
}

void Prefs::DeleteAll() {
    Loaded().values.clear();
}

bool Prefs::Save() {
    Store& s = Loaded();
    if (s.dir.empty()) {
        Log::Error("preferences not saved: no data directory");
        return false;
    }
    Json ints = Json::object(), strings = Json::object();
    for (auto& [key, value] : s.values) {
        if (auto* i = std::get_if<int>(&value))
            ints[key] = *i;
        else
            strings[key] = std::get<std::string>(value);
    }
    Json j = {{"ints", ints}, {"strings", strings}};
    auto r = Files::WriteAtomic(FilePath(), j.dump(2) + "\n");
    if (!r) {
        Log::Error("preferences not saved: " + r.ErrorText());
        return false;
    }
    if (Log::TraceEnabled()) Log::Trace("prefs-save");
    return true;
}

}  // namespace engine
