// Load, clear and one step of a scene of 100, 1,000 and 10,000 objects, each with a box
// collider, a sprite and a looping animation (the costly registries), so that growth faster
// than the object count shows as a rising time per object (items_per_second falling).
// BM_ScaleInTurn times loads, steps and clears of both sizes in alternation, for their ratios on
// a shared machine.
// The timed calls are functions of their own (Timed...), which bench/scale_cache counts in.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/World.h"
#include "engine/platform/headless/HeadlessBackend.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/Scenes.h"
#include "engine/storage/Assets.h"
#include "game/GameTypes.h"

namespace {

std::string MakeScene(int objects) {
    const std::string components =
        "\"components\": [ { \"type\": \"BoxCollider2D\", \"size\": [0.2, 0.2] }, "
        "{ \"type\": \"AnimationController\", \"states\": [ { \"name\": \"Turn\", "
        "\"length\": 1, \"loop\": true, \"tracks\": [ { \"property\": \"localEulerAngles\", "
        "\"keys\": [ { \"time\": 0, \"value\": [0, 0, 0] }, "
        "{ \"time\": 1, \"value\": [0, 0, 360] } ] } ] } ] }, "
        "{ \"type\": \"SpriteRenderer\", \"sortingOrder\": ";
    std::string s = "{ \"objects\": [\n";
    for (int i = 0; i < objects; ++i) {
        std::string n = std::to_string(i);
        s.append("  { \"id\": \"o").append(n).append("\", \"name\": \"Item").append(n);
        s.append("\", \"transform\": { \"position\": [").append(std::to_string(i % 100 * 0.25));
        s.append(", ").append(std::to_string(i / 100 * 0.25)).append(", 0] }, ");
        s.append(components).append(std::to_string(i % 5)).append(" } ] }");
        s.append(i + 1 < objects ? ",\n" : "\n");
    }
    return s + "] }\n";
}

// A runtime over a content folder with one scene per size.
struct Content {
    engine::Runtime runtime;
    engine::HeadlessBackend backend;
    std::filesystem::path dir;
    Content() {
        dir = std::filesystem::temp_directory_path() /
              ("glimwise-scale-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "scenes");
        std::ofstream(dir / "scenes.json") << "{ \"scenes\": [\"S100\", \"S1000\", \"S10000\"] }";
        for (int n : {100, 1000, 10000})
            std::ofstream(dir / ("scenes/S" + std::to_string(n) + ".json")) << MakeScene(n);
        engine::Log::SetEcho(false);
        engine::InstallEngineSystems();
        game::RegisterGameTypes(engine::TypeRegistry::Get());
        engine::Assets::SetContentRoot(dir.string());
        engine::Engine::Get().SetBackend(&backend);
        engine::Scenes::SetBackgroundThreads(false);
        if (!engine::Scenes::LoadSceneList()) std::abort();
    }
    ~Content() {
        engine::Engine::Get().SetBackend(nullptr);
        std::filesystem::remove_all(dir);
    }
    void Load(benchmark::State& state) { Load(state, state.range(0)); }
    void Load(benchmark::State& state, int64_t objects) {
        std::string name = "S";
        name += std::to_string(objects);
        if (auto r = engine::Scenes::LoadNow(name); !r) state.SkipWithError(r.ErrorText().c_str());
    }
    static void Clear() {
        engine::World::Get().Clear();
        engine::World::Get().RunDueDestroys();
    }
};

[[gnu::noinline]] void TimedLoad(Content& content, benchmark::State& state) {
    content.Load(state);
}
[[gnu::noinline]] void TimedClear() {
    Content::Clear();
}
[[gnu::noinline]] void TimedStep() {
    engine::Engine::Get().Step(1.0 / 60);
}

void BM_Load(benchmark::State& state) {
    Content content;
    for (auto _ : state) {
        TimedLoad(content, state);
        state.PauseTiming();
        Content::Clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Load)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_Clear(benchmark::State& state) {
    Content content;
    for (auto _ : state) {
        state.PauseTiming();
        content.Load(state);
        engine::Engine::Get().Step(1.0 / 60);  // first frames: every registry in use
        state.ResumeTiming();
        TimedClear();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Clear)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Scenes of 1,000 and 10,000 objects taken in turn: each loaded, run for its first frame and
// kSteps more, and cleared, so that a slow spell of a shared machine falls on both sizes alike.
// The counters are the median time of each size's load, step and clear, and the ratio of the
// two sizes for each (linear growth reads about 10; "ratio" is the clear's).
void BM_ScaleInTurn(benchmark::State& state) {
    constexpr int kSteps = 20;
    using Clock = std::chrono::steady_clock;
    auto ms = [](Clock::duration d) {
        return std::chrono::duration<double, std::milli>(d).count();
    };
    Content content;
    struct Times {
        std::vector<double> load, step, clear;  // ms; a step's is one frame's
    } small, large;
    for (auto _ : state) {
        for (int64_t objects : {1000, 10000}) {
            Times& t = objects == 1000 ? small : large;
            auto start = Clock::now();
            content.Load(state, objects);
            t.load.push_back(ms(Clock::now() - start));
            engine::Engine::Get().Step(1.0 / 60);  // first frames: every registry in use
            start = Clock::now();
            for (int i = 0; i < kSteps; ++i) TimedStep();
            t.step.push_back(ms(Clock::now() - start) / kSteps);
            start = Clock::now();
            TimedClear();
            t.clear.push_back(ms(Clock::now() - start));
        }
    }
    auto median = [](std::vector<double>& v) {
        std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
        return v[v.size() / 2];
    };
    if (small.clear.empty()) return;
    auto report = [&](const char* name, std::vector<double>& a, std::vector<double>& b,
                      double scale, const char* unit, const char* ratio) {
        double x = median(a), y = median(b);
        state.counters[std::string(name) + "_1k_" + unit] = x * scale;
        state.counters[std::string(name) + "_10k_" + unit] = y * scale;
        state.counters[ratio] = y / x;
    };
    report("load", small.load, large.load, 1, "ms", "load_ratio");
    report("step", small.step, large.step, 1000, "us", "step_ratio");
    report("clear", small.clear, large.clear, 1, "ms", "ratio");
}
BENCHMARK(BM_ScaleInTurn)->Unit(benchmark::kMillisecond)->Iterations(150);

void BM_Step(benchmark::State& state) {
    Content content;
    content.Load(state);
    engine::Engine::Get().Step(1.0 / 60);
    for (auto _ : state) TimedStep();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Step)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
