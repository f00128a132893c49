// The preference file, prefs.json in the data folder: whatever it holds is read or set
// aside whole, never a crash; a file that is read gives every value as written (an int too
// large for an int refuses the file); what Save then writes, the next start reads back.
#include <algorithm>
#include <climits>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/storage/Files.h"
#include "engine/storage/Prefs.h"
#include "support/FuzzFolders.h"
#include "support/FuzzRun.h"
#include "support/TextMutator.h"

using fuzz::Check;
using fuzz::FuzzFolders;

namespace {
bool Kept(const char* name) {
    auto files = FuzzFolders::DataFiles();
    return std::find(files.begin(), files.end(), name) != files.end();
}

// {"ints": {KEY: N}, "strings": {KEY: "TEXT"}}, as the file was read. A key in both groups
// holds one of the two values.
void CheckValuesAsWritten(std::string_view input) {
    const auto j = nlohmann::json::parse(input, nullptr, false);
    if (!j.is_object()) return;
    static const nlohmann::json kNone = nlohmann::json::object();
    const auto group = [&](const char* name) -> const nlohmann::json& {
        auto it = j.find(name);
        return it != j.end() && it->is_object() ? *it : kNone;
    };
    const nlohmann::json& ints = group("ints");
    const nlohmann::json& strings = group("strings");
    for (const auto& [key, v] : ints.items()) {
        if (!v.is_number_integer() || strings.contains(key)) continue;
        const bool fits = v.is_number_unsigned()
                              ? v.get<uint64_t>() <= INT_MAX
                              : v.get<int64_t>() >= INT_MIN && v.get<int64_t>() <= INT_MAX;
        Check(fits, "'" + key + "': " + v.dump() + " was taken for an int");
        Check(engine::Prefs::GetInt(key, 0) == v.get<int64_t>() &&
                  engine::Prefs::GetInt(key, 1) == v.get<int64_t>(),
              "'" + key + "' does not read back as " + v.dump());
    }
    for (const auto& [key, v] : strings.items())
        if (v.is_string() && !ints.contains(key))
            Check(engine::Prefs::GetString(key) == v.get<std::string>(),
                  "'" + key + "' does not read back as " + v.dump());
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input = fuzz::AsText(data, size);
    fuzz::FuzzRun run;
    const std::string path = engine::Prefs::FilePath();
    fuzz::WriteFile(path, input);

    engine::Prefs::HasKey("Stage1");  // the first use reads the file
    const bool refused = Kept("prefs.json.corrupt");
    if (refused)
        Check(fuzz::ReadFile(path + ".corrupt") == input,
              "the set-aside file differs from the input");
    else
        CheckValuesAsWritten(input);
    engine::Prefs::SetInt("fuzz.progress", 7);
    Check(engine::Prefs::Save(), "Save failed");
    const std::string saved = fuzz::ReadFile(path);

    run.Restart();
    Check(engine::Prefs::GetInt("fuzz.progress") == 7, "a saved int was lost at the next start");
    Check(!Kept(refused ? "prefs.json.corrupt.1" : "prefs.json.corrupt"),
          "the next start refused the file that Save wrote:\n" + saved);
    Check(engine::Prefs::Save(), "the second Save failed");
    Check(fuzz::ReadFile(path) == saved, "a save, a start and a save changed prefs.json:\n" +
                                             saved + "\nbecame\n" + fuzz::ReadFile(path));
    return 0;
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize,
                                          unsigned seed) {
    return fuzz::MutateText(data, size, maxSize, seed);
}
