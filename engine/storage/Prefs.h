// Prefs: the preference store, ints and strings by key. Values live in memory and reach
// prefs.json in the data directory only on Save (atomic). A file that cannot be read is
// set aside as prefs.json.corrupt (then .corrupt.1, .corrupt.2, ...) and reads as empty.
#pragma once
#include <string>

namespace engine {

class Prefs {
public:
    static int GetInt(const std::string& key, int defaultValue = 0);
    static void SetInt(const std::string& key, int value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = {});
    static void SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // Writes prefs.json; false (and an error line) when it cannot, the values stay in memory.
    static bool Save();

    static std::string FilePath();  // prefs.json in Files::DataDir()
};

}  // namespace engine
