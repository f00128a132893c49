// The Glimwise side of a peer workload as one whole process: the engine and the game's types,
// headless, plus the trivial per-frame behaviour of the counting workload; loads a scene of the
// content folder that make_scenes.py wrote and runs it for a number of frames at 1/60 s.
//
//   PeerHost CONTENT_DIR SCENE FRAMES
//
// Standard error gets the time per frame inside the process, stepping only.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/Engine.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/headless/HeadlessBackend.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/Scenes.h"
#include "engine/storage/Assets.h"
#include "game/GameTypes.h"

namespace {

// The peer's script: `counter += 1` every frame.
class PeerCounter final : public engine::Behaviour {
public:
    static void Describe(engine::TypeBuilder<PeerCounter>&) {}
    int counter = 0;

protected:
    void OnFrame() override { ++counter; }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: PeerHost CONTENT_DIR SCENE FRAMES\n");
        return 2;
    }
    const double dt = 1.0 / 60;
    const int frames = std::atoi(argv[3]);
    engine::Runtime runtime;
    engine::Assets::SetContentRoot(argv[1]);
    engine::InstallEngineSystems();
    game::RegisterGameTypes(engine::TypeRegistry::Get());
    engine::TypeRegistry::Get().Add<PeerCounter>("PeerCounter");
    engine::HeadlessBackend backend(dt);
    engine::Engine::Get().SetBackend(&backend);
    engine::Scenes::SetBackgroundThreads(false);
    if (auto list = engine::Scenes::LoadSceneList(); !list) {
        std::fprintf(stderr, "%s\n", list.ErrorText().c_str());
        return 2;
    }
    if (auto loaded = engine::Scenes::LoadNow(argv[2]); !loaded) {
        std::fprintf(stderr, "%s\n", loaded.ErrorText().c_str());
        return 2;
    }
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) engine::Engine::Get().Step(dt);
    double us =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    std::fprintf(stderr, "PeerHost %s: %d frames, %.2f us a frame\n", argv[2], frames,
                 frames > 0 ? us / frames : 0.0);
    engine::Engine::Get().SetBackend(nullptr);
    return 0;
}
