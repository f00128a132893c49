// Loading a 1,000-object scene file: read, parse, check, create, read fields, build.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/Engine.h"
#include "engine/core/Behaviour.h"
#include "engine/core/EventList.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneTemplate.h"
#include "engine/scene/Scenes.h"
#include "engine/storage/Assets.h"
#include "game/GameTypes.h"

namespace {

// Stands in for a typical stage behaviour: a few plain fields, a reference, an event list.
class BenchItem : public engine::Behaviour {
public:
    // The names are the keys MakeScene writes into the JSON, so a rename has to be made in both
    // places. Hit is registered because the onHit entries name it as text.
    static void Describe(engine::TypeBuilder<BenchItem>& type) {
        type.Field("count", &BenchItem::count);
        type.Field("speed", &BenchItem::speed);
        type.Field("title", &BenchItem::title);
        type.Field("offset", &BenchItem::offset);
        type.Field("partner", &BenchItem::partner);
        type.Field("onHit", &BenchItem::onHit);
        type.Method("Hit", &BenchItem::Hit);
    }
    int count = 0;
    float speed = 0;
    std::string title;
    engine::Vector3 offset;
    engine::Ref<engine::SceneObject> partner;
    engine::EventList<> onHit;
    void Hit() { ++count; }
};

// Builds the text for the scene, the template and the in-memory parses. The output depends on the
// count alone, so every run reads the same data.
std::string MakeScene(int objects) {
    std::string s = "{ \"objects\": [\n";
    for (int i = 0; i < objects; ++i) {
        std::string id = "o" + std::to_string(i);
        // Rounds down to a multiple of ten: object 37 gets parent o30, while o30 itself is a root.
        // A parent thus comes before its children in the file, and ten objects form a single tree
        // under o0.
        int group = i / 10 * 10;
        s += "  { \"id\": \"" + id + "\", \"name\": \"Object " + std::to_string(i) + "\"";
        if (i % 10 != 0) s += ", \"parent\": \"o" + std::to_string(group) + "\"";
        // Object 0 is among these, so the root of the ten-object template is written as inactive.
        if (i % 7 == 0) s += ", \"active\": false";
        s += ", \"transform\": { \"position\": [" + std::to_string(i % 13) + ", " +
             std::to_string(i % 17) + ", 0], \"rotation\": [0, 0, " + std::to_string(i % 90) +
             "], \"scale\": [1.5, 1.5] }";
        // Spreads the references over the scene: of 1000 objects, 0 points to o7 and 100 to o107
        // (3107 % 1000). Many targets stand later in the file. With 1000 or 10 objects none points
        // to itself.
        std::string partner = "o" + std::to_string((i * 31 + 7) % objects);
        s += ", \"components\": [ { \"type\": \"BenchItem\", \"count\": " + std::to_string(i) +
             ", \"speed\": 2.5, \"title\": \"item number " + std::to_string(i) +
             "\", \"offset\": [1, 2, 3], \"partner\": { \"ref\": \"" + partner +
             "\" }, \"onHit\": [ { \"target\": { \"ref\": \"" + partner +
             "\", \"component\": \"BenchItem\" }, \"method\": \"Hit\" } ] } ] }";
        // JSON allows no comma after the last element.
        s += i + 1 < objects ? ",\n" : "\n";
    }
    return s + "] }\n";
}

// A runtime over a content folder holding the scene.
struct Content {
    // Being the first member, it is built before the constructor body uses the engine and ends
    // after the destructor has removed the folder.
    engine::Runtime runtime;
    std::filesystem::path dir;
    Content() {
        // The process id keeps runs side by side apart. Within one process every Content has the
        // same path, so two must not be alive together: the first to end would delete the other's
        // files.
        dir = std::filesystem::temp_directory_path() /
              ("glimwise-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "scenes");
        // Each stream is a temporary that closes at the end of its statement, so the files are
        // complete before anything loads them.
        std::ofstream(dir / "scenes.json") << "{ \"scenes\": [\"Big\"] }";
        std::ofstream(dir / "scenes/Big.json") << MakeScene(1000);
        std::filesystem::create_directories(dir / "templates");
        // Ten objects here match the factor of 10 in BM_SpawnTenObjectTemplate's item count.
        std::ofstream(dir / "templates/Item.json") << MakeScene(10);
        engine::Log::SetEcho(false);
        engine::InstallEngineSystems();
        game::RegisterGameTypes(engine::TypeRegistry::Get());
        // Has to come before any load or parse of these files, as their components name this type.
        engine::TypeRegistry::Get().Add<BenchItem>("BenchItem");
        engine::Assets::SetContentRoot(dir.string());
        // The benchmarks have nothing to measure without the scene list, and a constructor has no
        // state to report through.
        if (!engine::Scenes::LoadSceneList()) std::abort();
    }
    ~Content() { std::filesystem::remove_all(dir); }
};

void BM_LoadThousandObjectScene(benchmark::State& state) {
    Content content;
    for (auto _ : state) {
        auto r = engine::Scenes::LoadNow("Big");
        if (!r) {
            state.SkipWithError(r.ErrorText().c_str());
            break;
        }
        // Emptying the world is left out of the time, and keeps objects from piling up from one
        // load to the next.
        state.PauseTiming();
        engine::World::Get().Clear();
        engine::World::Get().RunDueDestroys();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_LoadThousandObjectScene)->Unit(benchmark::kMillisecond);

// The share of the above spent reading and checking the file, before any object exists.
void BM_ParseThousandObjectScene(benchmark::State& state) {
    // Needed for its type registrations; the text itself is made in memory, so no disk read is in
    // this time.
    Content content;
    std::string text = MakeScene(1000);
    for (auto _ : state) {
        auto r =
            engine::SceneLoader::ParseText("scenes/Big.json", text, engine::SceneFileKind::Scene);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_ParseThousandObjectScene)->Unit(benchmark::kMillisecond);

// Spawning a 10-object template that is already loaded: what a stage pays per spawned entry.
void BM_SpawnTenObjectTemplate(benchmark::State& state) {
    // Static, so repeated calls of this function share one set-up. It lives until the program
    // exits, so a benchmark run after this one must not create its own Content.
    static Content content;
    auto tmpl = engine::Assets::Load<engine::SceneTemplate>("templates/Item.json");
    if (!tmpl) {
        state.SkipWithError(tmpl.ErrorText().c_str());
        return;
    }
    int spawned = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine::Spawn(tmpl.Value()));
        // Clearing once per 100 spawns bounds the world at about 1000 spawned objects and keeps
        // the cost of pausing the timer rare.
        if (++spawned % 100 == 0) {
            state.PauseTiming();
            engine::World::Get().Clear();
            engine::World::Get().RunDueDestroys();
            state.ResumeTiming();
        }
    }
    // The Content outlives this call: after 137 spawns, 37 copies would remain from the last clear
    // in the loop.
    engine::World::Get().Clear();
    state.SetItemsProcessed(state.iterations() * 10);
}
BENCHMARK(BM_SpawnTenObjectTemplate)->Unit(benchmark::kMicrosecond);

// Parses the same text as BM_ParseThousandObjectScene without the scene checks, so the gap between
// the two shows what those cost. It needs no Content.
void BM_JsonOnly(benchmark::State& state) {
    std::string text = MakeScene(1000);
    for (auto _ : state) {
        auto j = engine::DataDocument::ParseJson(text);
        benchmark::DoNotOptimize(j);
    }
}
BENCHMARK(BM_JsonOnly)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
