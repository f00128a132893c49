// Whole-file JSON records in the persistent data directory. A record type provides
// `nlohmann::ordered_json ToJson() const` and `static Result<T> FromJson(DataValue, where)`.
#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "engine/core/Result.h"
#include "engine/reflect/DataDocument.h"

namespace game {

class JsonHelper {
public:
    JsonHelper() = delete;

    // Pretty-printed, written atomically: a crash mid-write leaves the old file intact. Only
    // what LoadFromJson reads back is written: a number that is not finite refuses the write,
    // text that is not UTF-8 goes out with its bad bytes replaced (and an error line).
    template <class T>
    static engine::Result<void> SaveToJson(const T& objectToSave, const std::string& fileName) {
        return WriteJson(fileName, objectToSave.ToJson());
    }

    // A fresh T when the file does not exist; an error naming the file when it cannot be
    // read or parsed (the file itself is left alone).
    template <class T>
    static engine::Result<T> LoadFromJson(const std::string& fileName) {
        std::string path = PathOf(fileName);
        auto json = ReadJson(fileName);
        if (!json) return json.TakeError();
        if (json->Root().IsNull()) return T{};
        return T::FromJson(json->Root(), path);
    }

    static std::string PathOf(const std::string& fileName);
    static bool Exists(const std::string& fileName);
    // Deletes the file if it exists; false (with an error line) when it cannot be removed.
    static bool Delete(const std::string& fileName);
    // Renames an unreadable file out of the way ("<name>.corrupt", then .corrupt.1, ...) so
    // that nothing the player had is destroyed, and syncs the folder. Returns the new path.
    static engine::Result<std::string> KeepAside(const std::string& fileName);

private:
    static engine::Result<void> WriteJson(const std::string& fileName,
                                          const nlohmann::ordered_json& json);
    // An empty document (a null root) when the file does not exist.
    static engine::Result<engine::DataDocument> ReadJson(const std::string& fileName);
};

}  // namespace game
