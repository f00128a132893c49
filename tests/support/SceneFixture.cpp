/*
 * Gives each test its own engine runtime, a temporary data folder and, once the test writes
 * content, a temporary content folder. Start() creates the runtime, registers the types and sets
 * both folders, and the constructors and Restart() all go through it. A test then loads scene
 * text, sets pointer input and steps frames, so input has to come before the Step that should
 * react to it.
 */
#include "SceneFixture.h"

#include "Probe.h"
#include "Spawner.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <atomic>
#include <filesystem>
#include <fstream>

#include "engine/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/headless/ScreenTargets.h"
#include "engine/platform/headless/ScriptedPointer.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/Scenes.h"
#include "engine/storage/Assets.h"
#include "engine/storage/Files.h"
#include "game/GameTypes.h"

namespace fs = std::filesystem;

namespace {
std::string ContentRoot() {
    // With an error code, a missing built content directory gives false instead of an exception,
    // and the source tree's content is used.
    std::error_code ec;
    if (fs::is_directory(GLIMWISE_BUILT_CONTENT, ec)) return GLIMWISE_BUILT_CONTENT;
    return (fs::path(GLIMWISE_SOURCE_DIR) / "content").string();
}

std::string MakeTempDir() {
    // The process id keeps test programs running side by side apart, and the counter keeps
    // fixtures within one program apart.
    static std::atomic<int> counter{0};
    fs::path dir = fs::temp_directory_path() / ("glimwise-test-" + std::to_string(::getpid()) +
                                                "-" + std::to_string(++counter));
    // Process ids get reused, so a folder of this name may be left from an earlier run that did
    // not clean up.
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir.string();
}
}  // namespace

SceneFixture::SceneFixture() : m_dataDir(MakeTempDir()) {
    engine::Log::SetEcho(false);
    Start();
}

// Delegating first means the runtime is up before Load runs. ADD_FAILURE is used because the
// ASSERT macros return from the function, which a constructor does not allow; the test body
// therefore still runs after a failed load.
SceneFixture::SceneFixture(std::string_view sceneJson) : SceneFixture() {
    auto r = Load(sceneJson);
    if (!r) ADD_FAILURE() << "the test scene did not load: " << r.ErrorText();
}

SceneFixture::~SceneFixture() {
    // The runtime goes first, while the folders its objects may still use exist. The error codes
    // below keep a failed removal from throwing out of the destructor.
    m_runtime.reset();
    std::error_code ec;
    fs::remove_all(m_dataDir, ec);
    if (!m_contentDir.empty()) fs::remove_all(m_contentDir, ec);
}

void SceneFixture::Start() {
    // The runtime must exist before the registrations below, which go into its type registry. A
    // fresh runtime starts without them, so they are repeated on each start.
    m_runtime.emplace();
    engine::InstallEngineSystems();
    game::RegisterGameTypes(engine::TypeRegistry::Get());
    RegisterProbe();
    RegisterSpawner();
    // A content folder made by WriteContent stays in use after Restart().
    engine::Assets::SetContentRoot(m_contentDir.empty() ? ContentRoot() : m_contentDir);
    engine::Files::SetDataDir(m_dataDir);
}

void SceneFixture::Restart() {
    m_runtime.reset();
    Start();
}

void SceneFixture::WriteContent(const std::string& relativePath, std::string_view text) {
    // Only the first write creates the folder and switches the root; later writes add to the same
    // folder.
    if (m_contentDir.empty()) {
        m_contentDir = MakeTempDir();
        engine::Assets::SetContentRoot(m_contentDir);
    }
    fs::path path = fs::path(m_contentDir) / relativePath;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
    // Without this, a file written again under the same path could still be served from an earlier
    // load.
    engine::Assets::ClearCache();
}

engine::Result<void> SceneFixture::Load(std::string_view sceneJson, const std::string& name) {
    // A name already in the list is not added again, so loading repeatedly under one name replaces
    // its text and keeps its index. The list is a copy, so the new name counts only after
    // SetSceneList.
    if (engine::Scenes::IndexOf(name) < 0) {
        auto list = engine::Scenes::SceneList();
        list.push_back(name);
        engine::Scenes::SetSceneList(list);
    }
    engine::Scenes::UseSceneText(name, std::string(sceneJson));
    return engine::Scenes::LoadNow(name);
}

engine::Result<void> SceneFixture::LoadContentScene(const std::string& name) {
    auto list = engine::Scenes::LoadSceneList();
    if (!list) return list;
    return engine::Scenes::LoadNow(name);
}

void SceneFixture::SetScenes(const std::vector<std::pair<std::string, std::string>>& scenes) {
    std::vector<std::string> names;
    for (auto& [name, text] : scenes) {
        names.push_back(name);
        engine::Scenes::UseSceneText(name, text);
    }
    engine::Scenes::SetSceneList(names);
}

void SceneFixture::Step(int frames) {
    for (int i = 0; i < frames; ++i) engine::Engine::Get().Step(m_dt);
}

void SceneFixture::StepSeconds(double seconds) {
    // The small slack absorbs rounding in the summed frame times: half a second at 1/60 is meant
    // to be 30 frames, and a sum just short of 0.5 would otherwise cost a 31st.
    double end = engine::Time::UnscaledNow() + seconds - 1e-9;
    while (engine::Time::UnscaledNow() < end) Step();
}

void SceneFixture::Press(engine::Vector2 screen) {
    engine::ScriptedPointer::Down(screen);
}
void SceneFixture::Move(engine::Vector2 screen) {
    engine::ScriptedPointer::Move(screen);
}
void SceneFixture::Release(engine::Vector2 screen) {
    engine::ScriptedPointer::Up(screen);
}
void SceneFixture::Release() {
    engine::ScriptedPointer::Up();
}

void SceneFixture::Tap(engine::Vector2 screen) {
    Press(screen);
    // The frame in between lets the engine see the pointer held down before it goes up.
    Step();
    Release(screen);
    Step();
}

engine::Vector2 SceneFixture::ScreenPointOf(const std::string& name) {
    auto p = engine::ScreenTargets::ObjectPoint(name);
    if (!p) throw std::runtime_error(p.ErrorText());
    return p.Value();
}

void SceneFixture::TapObject(const std::string& name) {
    Tap(ScreenPointOf(name));
}

engine::SceneObject* SceneFixture::Find(const std::string& name, bool includeInactive) {
    return engine::World::Get().FindByName(name, includeInactive);
}

engine::SceneObject& SceneFixture::Object(const std::string& name, bool includeInactive) {
    engine::SceneObject* o = Find(name, includeInactive);
    if (!o) throw std::runtime_error("no object named '" + name + "'");
    return *o;
}
