// The preference file, prefs.json in the data folder: whatever it holds is read or set
// aside whole, never a crash; what Save then writes, the next start reads back unchanged.
#include <algorithm>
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
