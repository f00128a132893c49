// SceneFixture: one test's world. Construct it at the top of a test (or hold it in a
// test class); it starts a fresh engine runtime with the engine's and the game's types,
// points the data directory at a fresh temporary folder, captures the log, and ends the
// runtime again.
//
//   SceneFixture scene(R"({ "objects": [ ... ] })");
//   scene.TapObject("Key");
//   scene.Step();
//   EXPECT_FALSE(scene.Object("Key").IsActiveSelf());
#pragma once
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Result.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"

class SceneFixture {
public:
    static constexpr const char* kSceneName = "Test";

    SceneFixture();
    // Builds the scene at once (as the scene "Test", the only one in the list); a scene
    // that does not load fails the test.
    explicit SceneFixture(std::string_view sceneJson);
    ~SceneFixture();
    SceneFixture(const SceneFixture&) = delete;
    SceneFixture& operator=(const SceneFixture&) = delete;

    // Builds a scene now, replacing the loaded one; the error text when it does not load.
    engine::Result<void> Load(std::string_view sceneJson, const std::string& name = kSceneName);
    // A new run of the game on the same data and content folders: the runtime ends (every
    // object with it) and a fresh one starts; only what reached the files is kept.
    void Restart();
    // The content's own scene list and scene NAME from it (the built content by default).
    engine::Result<void> LoadContentScene(const std::string& name);
    // Registers scenes for Scenes::Load: the list (in order) and the text of each.
    void SetScenes(const std::vector<std::pair<std::string, std::string>>& scenes);

    void SetDt(double dt) { m_dt = dt; }
    double Dt() const { return m_dt; }
    void Step(int frames = 1);
    void StepSeconds(double seconds);  // whole frames until this much time has passed

    // Pointer input (finger 0, also the primary pointer), seen at the next Step.
    void Press(engine::Vector2 screen);
    void Move(engine::Vector2 screen);
    void Release(engine::Vector2 screen);
    void Release();
    // Press, one frame, release, one frame.
    void Tap(engine::Vector2 screen);
    void TapObject(const std::string& name);
    engine::Vector2 ScreenPointOf(const std::string& name);

    // Throws (failing the test) when no such object exists.
    engine::SceneObject& Object(const std::string& name, bool includeInactive = true);
    engine::SceneObject* Find(const std::string& name, bool includeInactive = true);
    template <class T>
    T& Get(const std::string& objectName) {
        T* c = Object(objectName).GetComponent<T>();
        if (!c) throw std::runtime_error("'" + objectName + "' has no component of that type");
        return *c;
    }

    // Writes a file into a temporary content folder, which from then on is the content
    // root of this test (instead of the built content).
    void WriteContent(const std::string& relativePath, std::string_view text);

    engine::LogCapture& Log() { return m_log; }
    bool LogHas(engine::LogLevel level, std::string_view text) const {
        return m_log.Contains(level, text);
    }
    const std::string& DataDir() const { return m_dataDir; }

private:
    void Start();

    engine::LogCapture m_log;  // outlives the runtime: its teardown may log
    std::optional<engine::Runtime> m_runtime;
    std::string m_dataDir;
    std::string m_contentDir;
    double m_dt = 1.0 / 60.0;
};
