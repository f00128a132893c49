// Scene and template files with the game's types: the input is built as a scene and run for
// a few frames with a tap, then built as a template and spawned, with every template it
// loaded. Anything is built or refused with a message, never a crash.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/platform/Screen.h"
#include "engine/platform/headless/ScriptedPointer.h"
#include "engine/scene/SceneTemplate.h"
#include "engine/scene/Scenes.h"
#include "engine/storage/Assets.h"
#include "support/FuzzFolders.h"
#include "support/FuzzRun.h"
#include "support/TextMutator.h"

namespace {
constexpr const char* kTemplate = "templates/fuzz_input.json";

void SpawnEveryTemplate(fuzz::FuzzRun& run) {
    std::vector<std::string> paths;
    engine::Assets::ForEachLoaded<engine::SceneTemplate>(
        [&](const engine::SceneTemplate& t) { paths.push_back(t.Path()); });
    for (const std::string& path : paths)
        if (auto t = engine::Assets::Load<engine::SceneTemplate>(path)) engine::Spawn(t.Value());
    run.Step(2);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(fuzz::AsText(data, size));
    fuzz::FuzzRun run;
    engine::Scenes::SetBackgroundThreads(false);
    engine::Scenes::SetSceneList({"Fuzz"});
    engine::Scenes::UseSceneText("Fuzz", text);
    if (engine::Scenes::LoadNow("Fuzz")) {
        run.Step(2);
        const engine::Vector2 middle = engine::Screen::Size() * 0.5f;
        engine::ScriptedPointer::Down(middle);
        run.Step(1);
        engine::ScriptedPointer::Up(middle);
        run.Step(1);
        SpawnEveryTemplate(run);
    }

    const std::string file = fuzz::FuzzFolders::Content() + "/" + kTemplate;
    fuzz::WriteFile(file, text);
    if (auto t = engine::Assets::Load<engine::SceneTemplate>(kTemplate)) {
        engine::Spawn(t.Value(), engine::Vector3{1, 2, 0}, engine::Quaternion{});
        run.Step(2);
        SpawnEveryTemplate(run);
    }
    std::error_code ec;
    std::filesystem::remove(file, ec);  // the next input must not find it
    return 0;
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize,
                                          unsigned seed) {
    return fuzz::MutateText(data, size, maxSize, seed);
}
