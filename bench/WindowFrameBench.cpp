// The work of one frame of the demo scene (Engine::Step, which ends with the backend's
// Render): in a window with the software renderer, and headless. The window is not paced
// and presents without waiting for the vertical blank, so the figures are the frame's own
// work. Reports p50/p99 per frame in milliseconds (for the window also split into drawing
// and presenting); argument 1 runs with the hint spotlight showing.
//
//   cmake --build BUILD --target WindowFrameBench
//   xvfb-run -a -s "-screen 0 1080x1920x24" BUILD/bench/WindowFrameBench
// Without a display the windowed case is skipped. SDL_RENDER_DRIVER picks another renderer.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include <unistd.h>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/headless/HeadlessBackend.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/Scenes.h"
#include "engine/storage/Assets.h"
#include "engine/storage/Files.h"
#include "engine/ui/Button.h"
#include "game/GameTypes.h"
#ifdef GLIMWISE_HAVE_SDL
#include "engine/platform/sdl/SdlBackend.h"
#endif

using namespace engine;

namespace {

// Into the caller's fresh runtime.
bool LoadDemo(benchmark::State& state) {
    Log::SetEcho(false);
    const char* content = std::getenv("GLIMWISE_CONTENT");
    Assets::SetContentRoot(content ? content : GLIMWISE_BUILT_CONTENT);
    // The settings the demo writes go to a folder of the run's own, not the working folder.
    static const struct DataFolder {
        std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("glimwise-window-bench-" + std::to_string(::getpid()));
        DataFolder() { std::filesystem::create_directories(dir); }
        ~DataFolder() {
            std::error_code ignored;
            std::filesystem::remove_all(dir, ignored);
        }
    } data;
    Files::SetDataDir(data.dir.string());
    InstallEngineSystems();
    game::RegisterGameTypes(TypeRegistry::Get());
    auto list = Scenes::LoadSceneList();
    auto loaded = list ? Scenes::LoadNow("Demo") : Result<void>(list.TakeError());
    if (!loaded) {
        state.SkipWithError(("the demo scene did not load: " + loaded.ErrorText()).c_str());
        return false;
    }
    return true;
}

// Frames with the pointer sweeping over the slider and the list, pressing now and then, so
// that routing, hover tints, dragging and scrolling all take part.
void RunFrames(benchmark::State& state,
               const std::function<void(std::vector<double>&, std::vector<double>&)>& split = {}) {
    Engine& engine = Engine::Get();
    // Argument 1: with the button pressed, which shows the hint spotlight over the picture,
    // the costliest thing the demo draws.
    if (state.range(0) == 1)
        if (SceneObject* button = FindActiveByName("DemoButton"))
            if (auto* b = button->GetComponent<Button>()) b->Press();
    for (int i = 0; i < 30; ++i) engine.Step(1.0 / 60);  // first frames, textures, text
    std::vector<double> ms, drawMs, presentMs;
    ms.reserve(4096);
    int frame = 0;
    for (auto _ : state) {
        float t = static_cast<float>(frame % 240) / 240.0f;
        Vector2 pointer{30 + t * 480, 130 + 60 * static_cast<float>(frame % 3)};
        Input::QueueMouseMove(pointer);
        if (frame % 120 == 0) Input::QueueMouseButton(0, true, pointer);
        if (frame % 120 == 60) Input::QueueMouseButton(0, false, pointer);
        auto start = std::chrono::steady_clock::now();
        engine.Step(1.0 / 60);
        auto end = std::chrono::steady_clock::now();
        ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        if (split) split(drawMs, presentMs);
        ++frame;
    }
    auto at = [](std::vector<double>& v, double q) {
        if (v.empty()) return 0.0;
        std::sort(v.begin(), v.end());
        return v[std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())))];
    };
    state.counters["p50_ms"] = at(ms, 0.50);
    state.counters["p99_ms"] = at(ms, 0.99);
    state.counters["max_ms"] = at(ms, 1.0);
    if (split) {
        state.counters["draw_p50_ms"] = at(drawMs, 0.50);
        state.counters["draw_p99_ms"] = at(drawMs, 0.99);
        state.counters["present_p50_ms"] = at(presentMs, 0.50);
        state.counters["present_p99_ms"] = at(presentMs, 0.99);
    }
}

void BM_DemoFrameHeadless(benchmark::State& state) {
    Runtime runtime;
    if (!LoadDemo(state)) return;
    HeadlessBackend backend;
    Engine::Get().SetBackend(&backend);
    RunFrames(state);
    Engine::Get().SetBackend(nullptr);
}
BENCHMARK(BM_DemoFrameHeadless)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Iterations(3000);

#ifdef GLIMWISE_HAVE_SDL
void BM_DemoFrameWindow(benchmark::State& state) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        state.SkipWithError("no display (run under xvfb-run)");
        return;
    }
    setenv("SDL_RENDER_DRIVER", "software", 0);  // unless the caller chose one
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    Runtime runtime;  // before the window, which hands its audio device to the mixer
    SdlOptions options;
    options.paced = false;
    std::unique_ptr<Backend> backend = CreateSdlBackend(options);
    if (!backend) {
        state.SkipWithError("no window could be opened");
        return;
    }
    if (!LoadDemo(state)) return;
    auto* sdl = static_cast<SdlBackend*>(backend.get());
    Engine::Get().SetBackend(sdl);
    RunFrames(state, [sdl](std::vector<double>& draw, std::vector<double>& present) {
        draw.push_back(sdl->LastDrawSeconds() * 1000);
        present.push_back(sdl->LastPresentSeconds() * 1000);
    });
    Engine::Get().SetBackend(nullptr);
    state.SetLabel(sdl->RendererName());
}
BENCHMARK(BM_DemoFrameWindow)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Iterations(1500);
#endif

}  // namespace

BENCHMARK_MAIN();
