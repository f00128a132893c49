// SceneTemplate: a stored object tree (content/templates/X.json, format in SceneLoader.h)
// that scene files build in place and code instantiates with Spawn.
#pragma once
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Result.h"
#include "engine/storage/Assets.h"

namespace engine {

class SceneObject;
class Transform;
struct SceneFile;  // engine/scene/SceneLoader.h

class SceneTemplate {
public:
    explicit SceneTemplate(std::shared_ptr<const SceneFile> file) : m_file(std::move(file)) {}

    // Assets::Load<SceneTemplate>: parses and checks the file (and the templates it uses).
    static Result<std::shared_ptr<SceneTemplate>> LoadAsset(const std::string& fullPath);

    const SceneFile& File() const { return *m_file; }
    const std::string& Path() const;

private:
    std::shared_ptr<const SceneFile> m_file;
};

// Builds the template under `parent` (a root when null) with its root at the world
// position and rotation given; returns the root, or nullptr with an error line.
SceneObject* Spawn(const Asset<SceneTemplate>& tmpl, Vector3 position, Quaternion rotation,
                   engine::Transform* parent = nullptr);
// Keeps the template's own local transform under `parent` (list entries of a UI).
SceneObject* Spawn(const Asset<SceneTemplate>& tmpl, engine::Transform* parent = nullptr);

}  // namespace engine
