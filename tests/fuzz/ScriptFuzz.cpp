// Input scripts (--script): whatever the file holds is refused with its line or run, never a
// crash. A script that parses is played on stage 1 (fake clock, the e2e screen) for at most
// 300 frames, each as long as it takes (up to a second) for the last line to be reached.
#include <algorithm>
#include <string>

#include "engine/Engine.h"
#include "engine/core/Clock.h"
#include "engine/platform/Screen.h"
#include "engine/platform/headless/HeadlessBackend.h"
#include "engine/platform/headless/ScriptRunner.h"
#include "engine/scene/Scenes.h"
#include "support/FuzzRun.h"
#include "support/TextMutator.h"

namespace {
constexpr int kMaxFrames = 300;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::FuzzRun run;
    auto parsed = engine::ScriptRunner::Parse("fuzz.script", std::string(fuzz::AsText(data, size)));
    if (!parsed) return 0;
    engine::ScriptRunner& script = *parsed.Value();
    if (script.Lines().empty()) return 0;

    engine::Clock::UseFake(engine::Clock::FakeStart());
    engine::Screen::SetSize(1080, 1920);
    engine::Scenes::SetBackgroundThreads(false);
    if (!engine::Scenes::LoadSceneList() || !engine::Scenes::LoadNow("Stage1"))
        fuzz::Fail("stage 1 of the fuzzing content did not load");

    const double last = script.Lines().back().time;
    const double dt = std::clamp(last / (kMaxFrames - 20), 1.0 / 60.0, 1.0);
    engine::HeadlessBackend backend(dt);
    backend.SetFrameSource([&] { script.Frame(); });
    engine::Engine& engine = engine::Engine::Get();
    engine.SetBackend(&backend);
    for (int frame = 0; frame < kMaxFrames; ++frame) {
        engine.Step(dt);
        if (script.Failure() || script.QuitRequested() || script.Finished()) break;
    }
    engine.SetBackend(nullptr);
    return 0;
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize,
                                          unsigned seed) {
    return fuzz::MutateText(data, size, maxSize, seed);
}
