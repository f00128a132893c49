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

struct SceneInfo {
    std::string name;
    int index = -1;  // in the scene list; -1 for a scene outside it (tests)
    int sceneId = 0;
    bool IsValid() const { return sceneId != 0; }
};

// A background load: parsed over the next frame, activated once allowed.
class SceneLoadOperation {
public:
    void AllowActivation(bool allow) { m_allow = allow; }
    bool ActivationAllowed() const { return m_allow; }
    // 0 until parsed, 0.9 while activation is held, 1 once the scene is active.
    float Progress() const { return m_progress; }
    bool IsDone() const { return m_done; }
    bool Failed() const { return m_failed; }
    const std::string& SceneName() const { return m_name; }

private:
    friend class Scenes;
    std::string m_name;
    int m_index = -1;
    int64_t m_requestFrame = 0;
    std::shared_ptr<const SceneFile> m_file;
    bool m_allow = true;
    float m_progress = 0;
    bool m_done = false;
    bool m_failed = false;
};

class Scenes {
public:
    // Runs after every scene load, once the new scene is built.
    static inline EventList<> AfterLoad;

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

    // The engine's end-of-frame hook.
    static void RunPendingLoad();
    // Forgets the list, the active scene, pending loads and AfterLoad listeners.
    static void Reset();
};

}  // namespace engine
