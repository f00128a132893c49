// SceneLoader: scene and template files (JSON) -> scene objects, all or nothing.
//
// A file is {"objects": [ OBJECT, ... ]}; objects are built in file order. OBJECT keys:
//   "id"         string, unique in the file, no '/'; what references and "parent" name
//   "name"       string (default: the id; for a template instance, the template root's name)
//   "tag"        string (default "Untagged")
//   "active"     bool (default true); an inactive object gets OnCreated on first activation
//   "parent"     id of another object of the same file (local transform is relative to it)
//   "transform"  {"position": [x, y(, z)], "rotation": [x, y, z] Euler degrees or
//                 [x, y, z, w], "scale": [x, y(, z)]}; a two-number scale keeps z = 1
//   "components" [ {"type": "RegisteredType", "enabled": bool, FIELD: value, ...}, ... ]
//                "type" and "enabled" are the loader's; every other key is a field of the
//                type (TypeRegistry). References: {"ref": "<id>"} or
//                {"ref": "<id>", "component": "Type"}.
//   "template"   "templates/X.json": builds that template's objects here. The template
//                root takes this object's id, parent, and (when given) name, tag, active
//                and transform keys; "components" are added to the root after its own.
//   "overrides"  (template instances only) {"<template-local id>": {
//                  "name"/"tag"/"active"/"transform": as above (transform keys one by one),
//                  "<ComponentType>": {FIELD: value, ...}   -- the first such component
//                }}; override values resolve references against THIS file's ids.
//
// A template file has the same form; its first object is the root (no "parent"), every
// other object has a parent in the template, and ids are local to the template. The
// objects of an instance "btn" are visible to the outer file as "btn" (the root) and
// "btn/<local id>", so {"ref": "btn/label"} reaches into an instance; override keys use
// the same "inner/label" form for nested templates.
//
// Errors (unknown key, type or field, wrong JSON type, dangling reference, unknown
// method, bad template) refuse the whole file: "FILE, object 'ID', at $.JSON.PATH: what".
// A template is checked whole, field values and references too, when it is first loaded
// (by a scene that names it, as an instance or in an asset field); one that contains or
// spawns itself, directly or through others, is refused.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Result.h"
#include "engine/reflect/DataDocument.h"
#include "engine/reflect/DataValue.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/scene/SharedReads.h"

namespace engine {

class SceneObject;
class SceneTemplate;

// A parsed and checked scene or template file, with its components resolved against the
// type registry once, so that every build of it (each Spawn of a template) reuses them.
struct SceneFile {
    struct Component {
        const TypeInfo* type = nullptr;
        bool enabled = true;
        size_t index = 0;                                            // in the object's "components"
        std::vector<std::pair<const FieldInfo*, DataValue>> fields;  // in the object's key order
    };
    // The "transform" keys given, read once when the file is checked.
    struct Pose {
        bool hasPosition = false, hasRotation = false, hasScale = false;
        Vector3 position;
        Quaternion rotation;
        Vector3 scale{1, 1, 1};
    };
    struct Entry {
        std::string id;  // may be empty
        int parent = -1;
        std::shared_ptr<SceneTemplate> tmpl;
        std::vector<Component> components;
        DataValue name, tag, active, overrides;  // missing when the object has none
        bool hasTransform = false;
        Pose pose;
    };
    struct StringHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    SceneFile() = default;
    SceneFile(const SceneFile&) = delete;  // entries point into the document
    SceneFile& operator=(const SceneFile&) = delete;

    std::string path;  // content-relative, for messages
    DataDocument document;
    std::vector<Entry> entries;
    std::unordered_map<std::string, int, StringHash, std::equal_to<>> byId;
    mutable SharedReads sharedReads;  // for LoadContext::SharedRead
};

enum class SceneFileKind { Scene, Template };

class SceneLoader {
public:
    // ParseJson, then Check.
    static Result<std::shared_ptr<const SceneFile>> ParseFile(const std::string& relativePath,
                                                              SceneFileKind kind);
    static Result<std::shared_ptr<const SceneFile>> ParseText(const std::string& path,
                                                              const std::string& text,
                                                              SceneFileKind kind);
    // The JSON text only: touches no engine state, so a worker thread may run it.
    static Result<std::shared_ptr<SceneFile>> ParseJson(const std::string& path,
                                                        const std::string& text);
    // Structure, component types and field names, and the templates the file uses (loaded
    // and checked whole). Main thread: it reads the type registry and the asset cache.
    static Result<std::shared_ptr<const SceneFile>> Check(std::shared_ptr<SceneFile> file,
                                                          SceneFileKind kind);

    // Creates the file's objects unbuilt (no lifecycle yet), in file order; on an error
    // nothing stays in the world.
    static Result<std::vector<SceneObject*>> Instantiate(const SceneFile& file, int sceneId);
    // Reads every field value and reference of the file as Instantiate will, and leaves
    // nothing behind: a template that passes builds at every Spawn.
    static Result<void> Validate(const SceneFile& file);
    // Destroys objects made by Instantiate that will not be built.
    static void Discard(const std::vector<SceneObject*>& objects);
};

}  // namespace engine
