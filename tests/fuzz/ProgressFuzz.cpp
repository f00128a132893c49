// The progress keys of prefs.json as the stage flow reads them: whatever the file holds, the
// announce screen, the loading screen and the end-of-stage buttons load only listed scenes
// and end on a stage or the title, never stranded, and Next never lowers the unlock.
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/scene/Scenes.h"
#include "engine/storage/Prefs.h"
#include "game/screens/InterCounter.h"
#include "support/FuzzFolders.h"
#include "support/FuzzRun.h"
#include "support/TextMutator.h"

using fuzz::Check;

namespace {

constexpr int kStages = 3;

// A stage with nothing but its end-of-stage navigation, every second press due an advert.
constexpr const char* kStage =
    R"({"objects": [{"id": "nav", "name": "Nav", "components": [{"type": "InterCounter", "threshold": 2}]}]})";

void UseFlowScenes() {
    std::vector<std::string> list = {"Title"};
    engine::Scenes::UseSceneText("Title", R"({"objects": []})");
    for (int n = 1; n <= kStages; ++n) {
        list.push_back("Stage" + std::to_string(n));
        engine::Scenes::UseSceneText(list.back(), kStage);
    }
    // The real screens, from the content.
    for (const char* screen : {"StageAnnounceScene", "LoadingScene", "GameScene"})
        list.push_back(screen);
    engine::Scenes::SetSceneList(list);
}

bool IsStageOrTitle(const engine::SceneInfo& active) {
    return active.name == "Title" || (active.index >= 1 && active.index <= kStages &&
                                      active.name == "Stage" + std::to_string(active.index));
}

void Expect(const engine::SceneInfo& active, bool ok, const char* after) {
    Check(ok, std::string("after ") + after + " the game is on '" + active.name + "' (" +
                  std::to_string(active.index) + ")");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::FuzzRun run;
    fuzz::WriteFile(engine::Prefs::FilePath(), fuzz::AsText(data, size));
    engine::Scenes::SetBackgroundThreads(false);
    UseFlowScenes();

    Check(engine::Scenes::LoadNow("StageAnnounceScene").Ok(), "the announce screen did not load");
    run.Step(120);  // 2 s: the announcement takes 1.55 s
    Expect(engine::Scenes::Active(), IsStageOrTitle(engine::Scenes::Active()), "the announcement");

    Check(engine::Scenes::LoadNow("LoadingScene").Ok(), "the loading screen did not load");
    run.Step(180);  // 3 s: GameScene comes at 2.5 s, the stage a frame later
    Expect(engine::Scenes::Active(), IsStageOrTitle(engine::Scenes::Active()),
           "the loading screen");

    using Press = void (game::InterCounter::*)();
    const Press presses[] = {&game::InterCounter::OnNextButtonPressed,
                             &game::InterCounter::OnRetryButtonPressed,
                             &game::InterCounter::OnTitleButtonPressed};
    for (int stage = 1; stage <= kStages; ++stage)
        for (Press press : presses) {
            const std::string name = "Stage" + std::to_string(stage);
            Check(engine::Scenes::LoadNow(name).Ok(), "a stage did not load");
            run.Step(1);
            const int unlockedBefore = engine::Prefs::GetInt("LAST_UNLOCKED_STAGE", 1);
            auto* nav = engine::World::Get().FindFirst<game::InterCounter>();
            Check(nav != nullptr, "no navigation in the stage");
            (nav->*press)();
            run.Step(3);  // a due advert that is not ready delays the navigation a frame
            const engine::SceneInfo active = engine::Scenes::Active();
            Expect(active,
                   active.name == "StageAnnounceScene" || active.name == "Title" ||
                       active.name == name,
                   "an end-of-stage button");
            Check(engine::Prefs::GetInt("LAST_UNLOCKED_STAGE", 1) >= unlockedBefore,
                  "the unlock went down");
        }
    return 0;
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize,
                                          unsigned seed) {
    return fuzz::MutateText(data, size, maxSize, seed);
}
