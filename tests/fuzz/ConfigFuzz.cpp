// The configuration file, GlobalSettingConfig.json in the data folder: whatever it holds is
// loaded or set aside whole, never a crash; what the store then saves, the next start reads
// back unchanged, and a level unlocked in between is never lost.
#include <algorithm>
#include <string>

#include "game/settings/GlobalSetting.h"
#include "support/FuzzFolders.h"
#include "support/FuzzRun.h"
#include "support/TextMutator.h"

using fuzz::Check;
using fuzz::FuzzFolders;
using game::GlobalSetting;

namespace {
int SetAsideCount() {
    auto files = FuzzFolders::DataFiles();
    return static_cast<int>(std::count_if(files.begin(), files.end(), [](const std::string& f) {
        return f.find(".corrupt") != std::string::npos;
    }));
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input = fuzz::AsText(data, size);
    fuzz::FuzzRun run;
    const std::string path = GlobalSetting::ConfigPath();
    fuzz::WriteFile(path, input);

    GlobalSetting::InitializeSetting();
    if (SetAsideCount() > 0)
        Check(fuzz::ReadFile(path + ".corrupt") == input,
              "the set-aside file differs from the input");
    // What the settings screens do with the loaded values.
    GlobalSetting::NextLanguage();
    GlobalSetting::PrevLanguage();
    GlobalSetting::LevelActiveDic.Set("FuzzStage", true);
    GlobalSetting::SaveConfig();
    const std::string saved = fuzz::ReadFile(path);
    const int setAside = SetAsideCount();

    run.Restart();
    GlobalSetting::InitializeSetting();
    Check(SetAsideCount() == setAside, "the next start refused the file that was saved:\n" + saved);
    const bool* unlocked = GlobalSetting::LevelActiveDic.Find("FuzzStage");
    Check(unlocked && *unlocked, "an unlocked level was lost at the next start");
    GlobalSetting::SaveConfig();
    Check(fuzz::ReadFile(path) == saved, "a save, a start and a save changed the file:\n" + saved +
                                             "\nbecame\n" + fuzz::ReadFile(path));
    return 0;
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize,
                                          unsigned seed) {
    return fuzz::MutateText(data, size, maxSize, seed);
}
