/*
 * Carries out scene switches and keeps the requests for them in one shared State. Load queues a
 * name and index whose file is parsed only at the switch, while LoadInBackground starts a
 * SceneReadJob ahead of time. Such a job runs on the worker, comes back through FinishRead to be
 * checked, and then waits for RunPendingLoad. RunPendingLoad starts at most one queued switch per
 * frame. Queued loads and LoadNow both end in Activate, which swaps the old scene for the new one.
 * Names are looked up in the scene list, so that has to be filled before a load is asked for.
 */
#include "engine/scene/Scenes.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/WorkerJobs.h"
#include "engine/core/World.h"
#include "engine/reflect/DataDocument.h"
#include "engine/reflect/LoadContext.h"
#include "engine/scene/SceneLoader.h"
#include "engine/storage/Assets.h"
#include "engine/storage/Files.h"

namespace engine {

// A background read: the worker reads and parses into it; the main thread takes the result
// once `done` arrives through the main-thread queue (which orders the two).
struct SceneReadJob {
    std::string path;                 // content-relative, for messages
    std::string fullPath;             // read from here, unless `text` is given
    std::optional<std::string> text;  // UseSceneText
    std::string root;                 // for messages
    // Atomic because Progress() may read it on the main thread while Run is still going; the plain
    // fields below are read only after the job is back.
    std::atomic<float> progress{0};
    std::shared_ptr<SceneFile> parsed;
    std::string error;

    // Worker side: touches nothing but this job.
    void Run() {
        Result<std::string> read = text ? Result<std::string>(*text) : Files::ReadText(fullPath);
        if (!read) {
            error = path + ": file not found in " + root;
            return;
        }
        progress = 0.3f;
        auto file = SceneLoader::ParseJson(path, read.Value());
        if (!file) {
            // Leaving `parsed` null is what tells FinishRead that the job failed; the text only
            // explains why.
            error = file.ErrorText();
            return;
        }
        parsed = std::move(file.Value());
        progress = 0.6f;
    }
};

// While a job is attached its own progress counts too, so the value climbs without the worker ever
// touching the operation.
float SceneLoadOperation::Progress() const {
    return m_job ? std::max(m_progress, m_job->progress.load()) : m_progress;
}

namespace {

// The index is fixed when the load is asked for, so a scene list replaced before the switch does
// not change it.
struct Request {
    std::string name;
    int index;
};

struct State {
    std::vector<std::string> list;
    std::unordered_map<std::string, std::string> texts;
    SceneInfo active;
    std::deque<Request> immediate;
    std::vector<std::shared_ptr<SceneLoadOperation>> background;
    // Starts at -1 so that a switch in frame 0 is not taken for a second one.
    int64_t lastSwitchFrame = -1;
    EventList<> afterLoad;
    WorkerJobs reads;  // last: waited for before the rest goes

    // Before any slot goes: no read may still be posting to the main-thread queue.
    void OnRuntimeEnd() { reads.Wait(); }
};

State& S() {
    return Runtime::Get<State>();
}

// A scene name never becomes a path outside scenes/.
bool IsPlainName(const std::string& name) {
    // Two dots are refused wherever they stand, so "a..b" fails as well as "../a"; an empty name
    // fails too.
    return !name.empty() && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name.find("..") == std::string::npos;
}

std::string ScenePath(const std::string& name) {
    return "scenes/" + name + ".json";
}

Result<std::shared_ptr<const SceneFile>> Parse(const std::string& name) {
    auto& s = S();
    // A text given through UseSceneText wins over the file, but is still parsed under the scene's
    // usual path, so messages name the same place.
    if (auto it = s.texts.find(name); it != s.texts.end())
        return SceneLoader::ParseText(ScenePath(name), it->second, SceneFileKind::Scene);
    return SceneLoader::ParseFile(ScenePath(name), SceneFileKind::Scene);
}

// The order of steps matters here: everything that can fail comes before the first change to the
// running scene. With scene id 4 active and 5 new, 5 is instantiated, made current, 4 is
// destroyed, and only then is 5 built.
Result<void> Activate(const std::string& name, int index, const SceneFile& file) {
    World& world = World::Get();
    auto& s = S();
    int newId = world.NewSceneId();
    // Built unbuilt first: a scene that does not load leaves the old one as it was.
    auto built = SceneLoader::Instantiate(file, newId);
    if (!built) return built.TakeError();
    // Objects the old scene's OnDisabled/OnDestroyed create belong to the incoming scene.
    world.SetCurrentSceneId(newId);
    // After World::Clear ids start again; the same id then means the old objects are gone.
    if (s.active.IsValid() && s.active.sceneId != newId) world.DestroyScene(s.active.sceneId);
    // Set after DestroyScene, so code asking Active() during the teardown still gets the old
    // scene, and before Build and AfterLoad, which see the new one.
    s.active = {name, index, newId};
    world.Build(built.Value());
    if (Log::TraceEnabled()) Log::Trace("scene-loaded", name + " " + std::to_string(index));
    Scenes::AfterLoad().Invoke();
    // What only the old scene used goes now; the new scene and kept objects hold theirs.
    Assets::ReleaseUnused();
    return {};
}

// Logs the reason itself because the queued loads have no error result to return; LoadNow makes
// the same two checks but returns the error.
bool CheckListed(const std::string& name) {
    if (!IsPlainName(name)) {
        Log::Error("scene name '" + name + "' is not a plain scene name; nothing was loaded");
        return false;
    }
    if (Scenes::IndexOf(name) < 0) {
        Log::Error("scene '" + name + "' is not in the scene list; nothing was loaded");
        return false;
    }
    return true;
}

}  // namespace

Result<void> Scenes::LoadSceneList() {
    const std::string path = "scenes.json";
    auto text = Assets::ReadText(path);
    if (!text) return text.TakeError();
    auto document = DataDocument::ParseJson(text.Value());
    if (!document) return MakeError(path + ": not valid JSON: " + document.ErrorText());
    DataValue j = document.Value().Root();
    PlainLoadContext ctx(path);
    if (!j.IsObject() || !j.Contains("scenes"))
        return ctx.Fail("expected {\"scenes\": [\"Name\", ...]}");
    // Any other key is an error, so a misspelt one is reported instead of being passed over.
    for (auto [key, value] : j.Members())
        if (key != "scenes") {
            PathScope scope(ctx, key);
            return ctx.Fail("unknown key '" + std::string(key) + "'");
        }
    PathScope scope(ctx, "scenes");
    DataValue scenes = j.Find("scenes");
    if (!scenes.IsArray()) return ctx.Fail("expected an array of scene names");
    std::vector<std::string> names;
    // Names must be unique because IndexOf returns the first match: a second entry could never be
    // reached by name.
    std::unordered_set<std::string> seen;
    for (size_t i = 0; i < scenes.Size(); ++i) {
        PathScope item(ctx, PathIndex{i});
        if (!scenes[i].IsString()) return ctx.Fail("expected a scene name");
        std::string name(scenes[i].String());
        if (!IsPlainName(name)) return ctx.Fail("'" + name + "' is not a plain scene name");
        if (!seen.insert(name).second) return ctx.Fail("scene '" + name + "' is listed twice");
        names.push_back(std::move(name));
    }
    // Replaced only once the whole file has passed, so a failed read keeps the previous list.
    S().list = std::move(names);
    return {};
}

void Scenes::SetSceneList(std::vector<std::string> names) {
    S().list = std::move(names);
}

const std::vector<std::string>& Scenes::SceneList() {
    return S().list;
}

// Only queues the request; a file that does not parse shows up later as a log line from
// RunPendingLoad. Two calls in one frame switch in two successive runs of that hook, in call
// order.
void Scenes::Load(const std::string& name) {
    if (!CheckListed(name)) return;
    S().immediate.push_back({name, IndexOf(name)});
}

void Scenes::Load(int index) {
    if (index < 0 || index >= Count()) {
        Log::Error("scene index " + std::to_string(index) + " is not in the scene list (" +
                   std::to_string(Count()) + " scenes); nothing was loaded");
        return;
    }
    S().immediate.push_back({S().list[index], index});
}

// The result is never null: a refused load returns an operation already marked done and failed,
// which is not put in the background list.
std::shared_ptr<SceneLoadOperation> Scenes::LoadInBackground(const std::string& name) {
    auto& s = S();
    auto op = std::make_shared<SceneLoadOperation>();
    op->m_name = name;
    if (!CheckListed(name)) {
        op->m_done = true;
        op->m_failed = true;
        return op;
    }
    op->m_index = IndexOf(name);
    op->m_requestFrame = Time::FrameCount();
    // What the worker needs is copied now: it reads no engine state.
    auto job = std::make_shared<SceneReadJob>();
    job->path = ScenePath(name);
    job->root = Assets::ContentRoot();
    if (auto it = s.texts.find(name); it != s.texts.end()) {
        job->text = it->second;
    } else {
        auto full = Assets::Resolve(job->path);
        if (!full) {
            Log::Error("scene '" + name + "' did not load: " + full.ErrorText());
            op->m_done = op->m_failed = true;
            return op;
        }
        job->fullPath = full.Value();
    }
    op->m_job = job;
    s.background.push_back(op);
    std::weak_ptr<SceneLoadOperation> weak = op;
    // The lambdas share ownership of the job, so it outlives an operation that is dropped early,
    // while the operation itself is held only weakly and is not kept alive by a pending read.
    s.reads.Run([job] { job->Run(); }, [weak, job] { FinishRead(weak, *job); });
    return op;
}

// On the main thread, from the queue: a read that Reset or the end of the op outran is
// dropped unseen.
void Scenes::FinishRead(const std::weak_ptr<SceneLoadOperation>& weak, SceneReadJob& job) {
    auto& s = S();
    auto op = weak.lock();
    if (!op || op->m_job.get() != &job ||
        std::find(s.background.begin(), s.background.end(), op) == s.background.end())
        return;
    // Taken over before the job is released; otherwise a bar at 0.6 would drop back to the stored
    // 0.
    op->m_progress = op->Progress();
    op->m_job.reset();
    Result<std::shared_ptr<const SceneFile>> file =
        job.parsed ? SceneLoader::Check(std::move(job.parsed), SceneFileKind::Scene)
                   : Result<std::shared_ptr<const SceneFile>>(MakeError(
                         job.error.empty() ? job.path + ": could not be read" : job.error));
    if (!file) {
        Log::Error("scene '" + op->m_name + "' did not load: " + file.ErrorText());
        // The operation stays in the background list for now; the next RunPendingLoad removes
        // whatever is done.
        op->m_done = op->m_failed = true;
        return;
    }
    // Having a file is what makes the operation a candidate for RunPendingLoad; from here it waits
    // only for permission and a later frame.
    op->m_file = file.Value();
    op->m_progress = 0.9f;
}

void Scenes::SetBackgroundThreads(bool useThreads) {
    S().reads.SetUseThreads(useThreads);
}

void Scenes::WaitForBackgroundReads() {
    S().reads.Wait();
}

// Bypasses the queue and does not mark the frame as used, so a queued load can still switch in the
// same frame.
Result<void> Scenes::LoadNow(const std::string& name) {
    if (!IsPlainName(name)) return MakeError("scene name '" + name + "' is not a plain scene name");
    int index = IndexOf(name);
    if (index < 0) return MakeError("scene '" + name + "' is not in the scene list");
    auto file = Parse(name);
    if (!file) return file.TakeError();
    return Activate(name, index, *file.Value());
}

SceneInfo Scenes::Active() {
    return S().active;
}

int Scenes::Count() {
    return static_cast<int>(S().list.size());
}

int Scenes::IndexOf(const std::string& name) {
    auto& list = S().list;
    auto it = std::find(list.begin(), list.end(), name);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

std::optional<SceneInfo> Scenes::FindLoaded(const std::string& name) {
    const SceneInfo& a = S().active;
    if (a.IsValid() && a.name == name) return a;
    return std::nullopt;
}

// The name must still be in the scene list to load. A background load already started keeps the
// copy of the text, or the file path, it took at its start.
void Scenes::UseSceneText(const std::string& name, std::string json) {
    S().texts[name] = std::move(json);
}

void Scenes::RunPendingLoad() {
    auto& s = S();
    int64_t frame = Time::FrameCount();
    std::erase_if(s.background, [](auto& op) { return op->m_done; });
    if (s.lastSwitchFrame == frame) return;
    // Checked, allowed, and never in the frame that asked for it.
    auto ready = [&](const std::shared_ptr<SceneLoadOperation>& op) {
        return op->m_file && op->m_allow && op->m_requestFrame < frame;
    };
    // Marked before any work, so a call made from inside Activate returns at once. A load that
    // fails uses up the frame as well.
    if (!s.immediate.empty() || std::any_of(s.background.begin(), s.background.end(), ready))
        s.lastSwitchFrame = frame;

    if (!s.immediate.empty()) {
        // Copied and popped before Activate, since code run during the switch may queue further
        // loads into this deque.
        Request req = s.immediate.front();
        s.immediate.pop_front();
        auto file = Parse(req.name);
        Result<void> r =
            file ? Activate(req.name, req.index, *file.Value()) : Result<void>(file.TakeError());
        if (!r) Log::Error("scene '" + req.name + "' did not load: " + r.ErrorText());
        return;
    }
    // The first ready operation wins, not the first requested: if A is held and B is allowed, B is
    // activated and A stays in the list.
    for (size_t i = 0; i < s.background.size(); ++i) {
        auto op = s.background[i];
        if (!ready(op)) continue;
        // Erased before Activate because handlers may start new background loads and grow the
        // vector; the local `op` keeps the operation alive, and the loop returns without using the
        // index again.
        s.background.erase(s.background.begin() + static_cast<long>(i));
        auto r = Activate(op->m_name, op->m_index, *op->m_file);
        op->m_file.reset();  // a loading screen may hold the operation for a while
        op->m_done = true;
        if (r) {
            op->m_progress = 1;
        } else {
            op->m_failed = true;
            Log::Error("scene '" + op->m_name + "' did not load: " + r.ErrorText());
        }
        return;
    }
}

EventList<>& Scenes::AfterLoad() {
    return S().afterLoad;
}

}  // namespace engine
