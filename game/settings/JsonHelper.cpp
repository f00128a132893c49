/*
 * Moves records between memory and JSON files under the data directory. Saving runs from a
 * record's ToJson through WriteJson to one atomic write; loading runs through ReadJson, and the
 * LoadFromJson template turns the root into a record. Methods take a bare file name, resolve it
 * with PathOf and keep no state between calls.
 */
#include "game/settings/JsonHelper.h"

#include <vector>

#include "engine/core/Log.h"
#include "engine/reflect/JsonData.h"
#include "engine/storage/Files.h"

namespace game {

std::string JsonHelper::PathOf(const std::string& fileName) {
    return engine::Files::Join(engine::Files::DataDir(), fileName);
}

bool JsonHelper::Exists(const std::string& fileName) {
    return engine::Files::Exists(PathOf(fileName));
}

bool JsonHelper::Delete(const std::string& fileName) {
    std::string path = PathOf(fileName);
    // A file that is already gone counts as deleted, so repeating the call also returns true.
    if (!engine::Files::Exists(path)) return true;
    if (engine::Files::Delete(path)) return true;
    engine::Log::Error("cannot delete " + path);
    return false;
}

engine::Result<void> JsonHelper::WriteJson(const std::string& fileName,
                                           const nlohmann::ordered_json& json) {
    std::vector<std::string> replaced;
    auto text = engine::DumpJson(json, 2, replaced);
    if (!text) return engine::MakeError(PathOf(fileName) + ": not written, " + text.ErrorText());
    for (const std::string& path : replaced)
        engine::Log::Error(fileName + ": the text at " + path +
                           " is not UTF-8; written with its bad bytes replaced");
    return engine::Files::WriteAtomic(PathOf(fileName), text.Value() + "\n");
}

engine::Result<engine::DataDocument> JsonHelper::ReadJson(const std::string& fileName) {
    std::string path = PathOf(fileName);
    if (!engine::Files::Exists(path)) return engine::DataDocument();
    auto text = engine::Files::ReadText(path);
    if (!text) return text.TakeError();
    auto json = engine::DataDocument::ParseJson(text.Value());
    if (!json) return engine::MakeError(path + ": not valid JSON: " + json.ErrorText());
    // A null root is how LoadFromJson recognises a missing file, so a file holding just `null`
    // must fail here; otherwise it would load as a fresh record.
    if (json->Root().IsNull()) return engine::MakeError(path + ": expected an object, found null");
    return json;
}

engine::Result<std::string> JsonHelper::KeepAside(const std::string& fileName) {
    return engine::Files::SetAside(PathOf(fileName));
}

}  // namespace game
