/*
 * Wraps one fuzz input in its own engine runtime. The constructor empties the data folder before
 * Start, while Restart runs End and Start alone, so files written earlier in the same input are
 * still there for the second start.
 */
#include "FuzzRun.h"

#include <cstdio>
#include <cstdlib>

#include "FuzzFolders.h"
#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/storage/Assets.h"
#include "engine/storage/Files.h"
#include "game/GameTypes.h"
#include "game/settings/GlobalSetting.h"

namespace fuzz {

FuzzRun::FuzzRun() {
    // GLIMWISE_FUZZ_LOG=1 shows the game's log, to see what a reproducer does.
    static const bool echo = std::getenv("GLIMWISE_FUZZ_LOG") != nullptr;
    engine::Log::SetEcho(echo);
    FuzzFolders::ClearData();
    Start();
}

FuzzRun::~FuzzRun() {
    End();
}

void FuzzRun::Start() {
    game::GlobalSetting::ResetForTests();
    m_runtime.emplace();
    engine::InstallEngineSystems();
    game::RegisterGameTypes(engine::TypeRegistry::Get());
    engine::Assets::SetContentRoot(FuzzFolders::Content());
    engine::Files::SetDataDir(FuzzFolders::Data());
}

void FuzzRun::End() {
    // The runtime goes first and the settings are reset after it, so a value set during its
    // teardown does not stay.
    m_runtime.reset();
    game::GlobalSetting::ResetForTests();
}

void FuzzRun::Restart() {
    End();
    Start();
}

void FuzzRun::Step(int frames, double dt) {
    for (int i = 0; i < frames; ++i) engine::Engine::Get().Step(dt);
}

std::string_view AsText(const uint8_t* data, size_t size) {
    // The view borrows the caller's bytes without a copy and keeps zero bytes.
    return {reinterpret_cast<const char*>(data), size};
}

void Fail(std::string_view what) {
    // The explicit length is needed because a string_view need not end in a zero byte.
    std::fprintf(stderr, "fuzz check failed: %.*s\n", static_cast<int>(what.size()), what.data());
    std::abort();
}

}  // namespace fuzz
