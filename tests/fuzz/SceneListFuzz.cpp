// The scene list, scenes.json of the content: whatever it holds is read or refused with a
// message, never a crash, and a name it lists never reaches a file outside content/scenes/.
#include <string>

#include "engine/scene/Scenes.h"
#include "support/FuzzFolders.h"
#include "support/FuzzRun.h"
#include "support/TextMutator.h"

using fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::FuzzRun run;
    fuzz::WriteFile(fuzz::FuzzFolders::Content() + "/scenes.json", fuzz::AsText(data, size));
    engine::Scenes::SetBackgroundThreads(false);
    if (!engine::Scenes::LoadSceneList()) return 0;
    int built = 0;
    for (const std::string& name : engine::Scenes::SceneList()) {
        Check(!name.empty() && name.find('/') == std::string::npos &&
                  name.find('\\') == std::string::npos && name != "." && name != "..",
              "the list took '" + name + "', which is not a plain scene name");
        if (built < 2 && engine::Scenes::LoadNow(name)) {  // a real scene: Title, Demo, Stage1
            ++built;
            run.Step(2);
        }
    }
    if (engine::Scenes::Count() > 0) {
        engine::Scenes::Load(engine::Scenes::Count() - 1);
        run.Step(2);
    }
    return 0;
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize,
                                          unsigned seed) {
    return fuzz::MutateText(data, size, maxSize, seed);
}
