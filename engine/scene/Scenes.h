// Scenes: the scene list (content/scenes.json, {"scenes": ["Title", ...]}; a scene's index
// is its position, scene NAME is scenes/NAME.json) and scene loading. Loads take effect
// at the end of the frame: the old scene's objects (not kept-alive ones) are destroyed,
// the new scene is built, then AfterLoad runs; OnFirstFrame follows next frame. At most
// one scene switch happens per frame: immediate loads first (in request order), then a
// background load whose activation is allowed.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/EventList.h"
#include "engine/core/Result.h"

namespace engine {

struct SceneFile;
struct SceneReadJob;

struct SceneInfo {
    std::string name;
    int index = -1;  // in the scene list; -1 for a scene outside it (tests)
    int sceneId = 0;
    bool IsValid() const { return sceneId != 0; }
};

// A background load: the file is read and parsed off the main thread, then checked (its
// templates loaded) on the main thread; activated at the end of a later frame once allowed.
class SceneLoadOperation {
public:
    void AllowActivation(bool allow) { m_allow = allow; }
    bool ActivationAllowed() const { return m_allow; }
    // For a loading bar, never going back: 0.3 once read, 0.6 once parsed, 0.9 once checked
    // (held there while activation is), 1 once the scene is active.
    float Progress() const;
    bool IsDone() const { return m_done; }
    bool Failed() const { return m_failed; }
    const std::string& SceneName() const { return m_name; }

private:
    friend class Scenes;
    std::string m_name;
    int m_index = -1;
    int64_t m_requestFrame = 0;
    std::shared_ptr<SceneReadJob> m_job;  // the worker's part, until it is back
    std::shared_ptr<const SceneFile> m_file;
    bool m_allow = true;
    float m_progress = 0;
    bool m_done = false;
    bool m_failed = false;
};

class Scenes {
public:
    // Runs after every scene load, once the new scene is built.
    static EventList<>& AfterLoad();

    static Result<void> LoadSceneList();  // content/scenes.json
    static void SetSceneList(std::vector<std::string> names);
    static const std::vector<std::string>& SceneList();

    static void Load(const std::string& name);
    static void Load(int index);
    static std::shared_ptr<SceneLoadOperation> LoadInBackground(const std::string& name);
    // Start-up: builds the scene now (an unlisted name is refused too).
    static Result<void> LoadNow(const std::string& name);

    static SceneInfo Active();
    static int Count();
    static int IndexOf(const std::string& name);  // -1 when not listed
    static std::optional<SceneInfo> FindLoaded(const std::string& name);

    // Tests and tools: scene NAME is built from this text instead of scenes/NAME.json.
    static void UseSceneText(const std::string& name, std::string json);

    // Where background loads read and parse: a worker thread (the default where threads
    // exist), or the main-thread queue at the start of the next frame, which keeps
    // headless runs deterministic.
    static void SetBackgroundThreads(bool useThreads);
    // Tests and tools: blocks until every background read has handed its result to the
    // main-thread queue, where the next frame picks it up.
    static void WaitForBackgroundReads();

    // The engine's end-of-frame hook.
    static void RunPendingLoad();

private:
    static void FinishRead(const std::weak_ptr<SceneLoadOperation>& weak, SceneReadJob& job);
};

}  // namespace engine
