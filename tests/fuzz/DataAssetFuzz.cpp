// Data assets (Assets::LoadData), here the default-settings asset that a first start reads:
// whatever it holds is loaded or refused, never a crash; settings it gave are saved so that
// the next start reads them back.
#include <string>

#include "engine/reflect/TypeBuilder.h"  // LoadData reads a record through its description
#include "engine/storage/Assets.h"
#include "game/settings/GlimwiseSetting.h"
#include "game/settings/GlobalSetting.h"
#include "support/FuzzFolders.h"
#include "support/FuzzRun.h"
#include "support/TextMutator.h"

using fuzz::Check;
using game::GlimwiseSetting;
using game::GlobalSetting;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::FuzzRun run;
    fuzz::WriteFile(fuzz::FuzzFolders::Content() + "/resources/" +
                        GlobalSetting::GlobalGlimwiseSettingPath + ".json",
                    fuzz::AsText(data, size));

    auto asset =
        engine::Assets::LoadData<GlimwiseSetting>(GlobalSetting::GlobalGlimwiseSettingPath);
    GlobalSetting::InitializeSetting();  // no configuration file: a first start
    GlobalSetting::NextLanguage();
    if (!asset || !asset->IsUsable()) {
        Check(!GlobalSetting::IsInitialised(), "the store started from a refused asset");
        return 0;
    }
    Check(GlobalSetting::LanguageKeys() == asset->LanguagesKey,
          "the languages are not the asset's");
    const std::string saved = fuzz::ReadFile(GlobalSetting::ConfigPath());

    run.Restart();
    GlobalSetting::InitializeSetting();
    Check(fuzz::FuzzFolders::DataFiles().size() == 1,
          "the next start refused the configuration saved from the asset:\n" + saved);
    Check(GlobalSetting::LanguageKeys() == asset->LanguagesKey,
          "the languages did not survive a start");
    return 0;
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize,
                                          unsigned seed) {
    return fuzz::MutateText(data, size, maxSize, seed);
}
