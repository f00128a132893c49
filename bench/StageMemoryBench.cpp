// Resident memory while twenty different stages load one after another, headless: what a
// stage leaves behind once the next one has replaced it. Each stage is the built Stage1 with
// every picture and sound under a folder of its own, so that no two stages share a file.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Screen.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/Scenes.h"
#include "engine/storage/Assets.h"
#include "engine/storage/Files.h"
#include "game/GameTypes.h"

namespace fs = std::filesystem;

namespace {

constexpr int kStages = 20;
// At 1/60 s a step, 30 frames give each stage half a second of game time before memory is read or
// the next stage is asked for.
constexpr int kFramesPerStage = 30;

// The second number in statm is the resident size in pages, so it is multiplied by the page size:
// 25600 pages of 4096 bytes give 100 MiB. A file that cannot be opened or parsed gives 0.
double ResidentMiB() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) /
           (1024.0 * 1024.0);
}

// Takes a zero-based index and gives a one-based name padded to two digits: 0 gives Stage01, 8
// gives Stage09 and 9 gives Stage10.
std::string StageName(int i) {
    return (i < 9 ? "Stage0" : "Stage") + std::to_string(i + 1);
}

// A copy of the built content whose scene list is kStages copies of Stage1, each drawing
// and playing its own copies of Stage1's art and audio files.
struct StageContent {
    fs::path dir;
    bool ok = false;

    // Every early return leaves ok false, so the caller must test it before using dir. The process
    // id in the folder's name keeps runs at the same time apart.
    StageContent() {
        const fs::path built = GLIMWISE_BUILT_CONTENT;
        dir = fs::temp_directory_path() / ("glimwise-stages-" + std::to_string(::getpid()));
        std::error_code ec;
        fs::remove_all(dir, ec);
        fs::copy(built, dir, fs::copy_options::recursive, ec);
        if (ec) return;
        std::ifstream in(built / "scenes/Stage1.json");
        std::stringstream text;
        text << in.rdbuf();
        const std::string stage1 = text.str();
        if (stage1.empty()) return;

        // Match 0 includes the quotes and match 1 is the bare path, which is relative to the
        // content root.
        const std::regex assetPath("\"((art|audio)/[^\"]+)\"");
        std::string list = "{ \"scenes\": [";
        for (int i = 0; i < kStages; ++i) {
            const std::string folder = "stages/" + StageName(i) + "/";
            std::string scene;
            // Marks how far stage1 has been copied into scene. Each match appends the text since
            // the previous one, then the new path: "art/a.png" becomes "stages/Stage01/art/a.png"
            // for the first stage.
            auto last = stage1.cbegin();
            for (std::sregex_iterator it(stage1.begin(), stage1.end(), assetPath), end; it != end;
                 ++it) {
                const std::string path = (*it)[1].str();
                fs::create_directories((dir / (folder + path)).parent_path());
                // A scene may name one asset several times; without overwriting, the second copy
                // would fail and end the setup.
                fs::copy_file(built / path, dir / (folder + path),
                              fs::copy_options::overwrite_existing, ec);
                if (ec) return;
                scene.append(last, (*it)[0].first).append("\"" + folder + path + "\"");
                last = (*it)[0].second;
            }
            scene.append(last, stage1.cend());
            std::ofstream(dir / "scenes" / (StageName(i) + ".json")) << scene;
            list += (i ? ", \"" : "\"") + StageName(i) + "\"";
        }
        std::ofstream(dir / "scenes.json") << list + "] }";
        ok = true;
    }
    // Also removes a half-written folder after a failed setup. The error code keeps a failed
    // removal from throwing out of the destructor.
    ~StageContent() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

void Frames(int n) {
    for (int i = 0; i < n; ++i) engine::Engine::Get().Step(1.0 / 60);
}

void BM_TwentyStagesInARow(benchmark::State& state) {
    // Declared before the runtime so that it is destroyed after it: the files outlive the engine
    // that reads them.
    StageContent content;
    engine::Runtime runtime;
    if (!content.ok) {
        state.SkipWithError("the stage content could not be written (is the content built?)");
        return;
    }
    engine::Log::SetEcho(false);
    engine::Screen::SetSize(1080, 1920);
    engine::Assets::SetContentRoot(content.dir.string());
    engine::Files::SetDataDir((content.dir / "data").string());
    engine::InstallEngineSystems();
    game::RegisterGameTypes(engine::TypeRegistry::Get());
    if (auto list = engine::Scenes::LoadSceneList(); !list) {
        state.SkipWithError(list.ErrorText().c_str());
        return;
    }
    double first = 0, last = 0;
    for (auto _ : state) {
        if (auto r = engine::Scenes::LoadNow(StageName(0)); !r) {
            state.SkipWithError(r.ErrorText().c_str());
            return;
        }
        Frames(kFramesPerStage);
        first = ResidentMiB();
        for (int i = 1; i < kStages; ++i) {
            // Only requests the load, which the frames below carry out, so there is no result to
            // test here. The name check after the loop shows whether the last stage arrived.
            engine::Scenes::Load(StageName(i));
            Frames(kFramesPerStage);
        }
        last = ResidentMiB();
        if (engine::Scenes::Active().name != StageName(kStages - 1)) {
            state.SkipWithError("a stage did not load");
            return;
        }
    }
    state.counters["rss_after_first_MiB"] = first;
    state.counters["rss_after_last_MiB"] = last;
    state.counters["growth_MiB"] = last - first;
}
// A second iteration would start with whatever twenty stages had left in memory, and its first
// reading would no longer be that of a single stage.
BENCHMARK(BM_TwentyStagesInARow)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
