/*
 * Turns a template file into a checked asset and builds copies of it in the world. Loading parses
 * the text, then validates every field and reference, while a shared stack of paths in progress
 * catches templates that lead back to themselves. Spawning instantiates the stored file unbuilt,
 * places its root, and only then builds the objects.
 */
#include "engine/scene/SceneTemplate.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/SceneLoader.h"
#include "engine/storage/Files.h"

namespace engine {

namespace {
std::string RelativeToContent(const std::string& fullPath) {
    std::string root = Assets::ContentRoot();
    if (!root.empty() && root.back() != '/') root += '/';
    // The slash added to the root keeps a sibling folder from matching: with root
    // "/game/content/", "/game/content2/a.json" stays whole, while
    // "/game/content/templates/a.json" becomes "templates/a.json".
    std::string rel = fullPath.rfind(root, 0) == 0 ? fullPath.substr(root.size()) : fullPath;
    // One spelling per file, so that a loop through "a/./b.json" is still seen as a loop.
    return std::filesystem::path(rel).lexically_normal().generic_string();
}

// Templates being loaded right now, to refuse one that contains or spawns itself.
std::vector<std::string>& LoadingStack() {
    static std::vector<std::string> stack;
    return stack;
}

SceneObject* SpawnImpl(const Asset<SceneTemplate>& tmpl, engine::Transform* parent,
                       const Vector3* position, const Quaternion* rotation) {
    if (!tmpl) {
        Log::Error("Spawn: no template given");
        return nullptr;
    }
    World& world = World::Get();
    // A spawned object joins its parent's scene, which need not be the current one.
    int scene = parent ? parent->Owner().SceneId() : world.CurrentSceneId();
    auto built = SceneLoader::Instantiate(tmpl->File(), scene);
    if (!built) {
        Log::Error("Spawn: " + built.ErrorText());
        return nullptr;
    }
    std::vector<SceneObject*>& objects = built.Value();
    // Objects come in file order and a template's first object is its root.
    SceneObject* root = objects.front();
    // Parent and pose are set before Build, so lifecycle code already sees them.
    if (parent) root->Transform().SetParent(parent, false);
    if (position) root->Transform().SetPosition(*position);
    if (rotation) root->Transform().SetRotation(*rotation);
    Ref<SceneObject> result(root);
    world.Build(objects);
    return result.Get();
}
}  // namespace

Result<std::shared_ptr<SceneTemplate>> SceneTemplate::LoadAsset(const std::string& fullPath) {
    std::string rel = RelativeToContent(fullPath);
    auto& stack = LoadingStack();
    if (std::find(stack.begin(), stack.end(), rel) != stack.end()) {
        // With a.json loading b.json, which names a.json again, the message reads "a.json ->
        // b.json -> a.json".
        std::string chain;
        for (auto& s : stack) chain += s + " -> ";
        return MakeError(rel + ": the template contains itself (" + chain + rel + ")");
    }
    std::ifstream in(fullPath, std::ios::binary);
    if (!in) return MakeError(rel + ": template file not found");
    std::string text;
    if (Files::ReadRest(in, text) != Files::ReadEnd::Whole)
        return MakeError(rel + ": template file could not be read");
    // Still on the stack while its fields are read: an asset field naming a template that
    // leads back here would otherwise load this one again, without end.
    stack.push_back(rel);
    auto parsed = SceneLoader::ParseText(rel, text, SceneFileKind::Template);
    // A parse error is moved into the same result, so both outcomes reach the single pop below and
    // no stale path stays on the stack.
    Result<void> valid = parsed ? SceneLoader::Validate(*parsed.Value()) : parsed.TakeError();
    stack.pop_back();
    if (!valid) return valid.TakeError();
    return std::make_shared<SceneTemplate>(parsed.Value());
}

const std::string& SceneTemplate::Path() const {
    return m_file->path;
}

SceneObject* Spawn(const Asset<SceneTemplate>& tmpl, Vector3 position, Quaternion rotation,
                   engine::Transform* parent) {
    return SpawnImpl(tmpl, parent, &position, &rotation);
}

// Null position and rotation leave the root with the pose from its file.
SceneObject* Spawn(const Asset<SceneTemplate>& tmpl, engine::Transform* parent) {
    return SpawnImpl(tmpl, parent, nullptr, nullptr);
}

}  // namespace engine
