#include "engine/scene/SceneLoader.h"

#include <algorithm>
#include <array>
#include <unordered_set>

#include "engine/core/World.h"
#include "engine/reflect/JsonData.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/SceneTemplate.h"
#include "engine/storage/Assets.h"

namespace engine {

namespace {

using IdMap = std::unordered_map<std::string, SceneObject*>;

std::string ObjectLabel(const std::string& id, size_t index) {
    return id.empty() ? "object #" + std::to_string(index) : "object '" + id + "'";
}

// The message text is made only when something fails: loads build thousands of these.
class FileContext final : public LoadContext {
public:
    const IdMap* ids = nullptr;

    void At(const std::string& file, const std::string* suffix = nullptr,
            const std::string* id = nullptr, size_t index = 0) {
        m_file = &file;
        m_suffix = suffix;
        m_id = id;
        m_index = index;
    }
    // The file whose own values are being read, or null.
    const SceneFile* sharing = nullptr;

    std::shared_ptr<const void>* SharedRead(DataValue value, const void* kind) override {
        return sharing ? sharing->sharedReads.Slot(value, kind) : nullptr;
    }
    SceneObject* ResolveObject(const std::string& id) override {
        if (!ids) return nullptr;
        auto it = ids->find(id);
        return it == ids->end() ? nullptr : it->second;
    }
    std::string Where() const override {
        std::string w = *m_file;
        if (m_suffix) w += *m_suffix;
        if (m_id) w += ", " + ObjectLabel(*m_id, m_index);
        return w;
    }

private:
    const std::string* m_file = nullptr;
    const std::string* m_suffix = nullptr;
    const std::string* m_id = nullptr;
    size_t m_index = 0;
};

bool OneOf(const std::string& key, std::initializer_list<const char*> keys) {
    for (const char* k : keys)
        if (key == k) return true;
    return false;
}

Result<void> UnknownKey(LoadContext& ctx, const std::string& key, const char* expected) {
    PathScope scope(ctx, key);
    return ctx.Fail("unknown key '" + key + "' (expected " + expected + ")");
}

Result<const std::string*> ReadString(const Json& j, const std::string& key, LoadContext& ctx) {
    PathScope scope(ctx, key);
    if (!j.is_string())
        return ctx.Fail(std::string("expected a string, found ") + detail::JsonTypeName(j));
    return &j.get_ref<const std::string&>();
}

Result<bool> ReadBool(const Json& j, const std::string& key, LoadContext& ctx) {
    PathScope scope(ctx, key);
    if (!j.is_boolean())
        return ctx.Fail(std::string("expected true or false, found ") + detail::JsonTypeName(j));
    return j.get<bool>();
}

// Reads the given keys of a "transform" block; with a null target it only checks them.
Result<void> ApplyTransform(const Json& t, engine::Transform* target, LoadContext& ctx) {
    PathScope scope(ctx, "transform");
    if (!t.is_object())
        return ctx.Fail(std::string("expected an object, found ") + detail::JsonTypeName(t));
    for (auto it = t.begin(); it != t.end(); ++it) {
        const std::string& key = it.key();
        PathScope inner(ctx, key);
        if (key == "position") {
            Vector3 p;
            auto r = FieldCodec<Vector3>::Read(JsonValue(it.value()), p, ctx);
            if (!r) return r;
            if (target) target->SetLocalPosition(p);
        } else if (key == "rotation") {
            Quaternion q;
            auto r = FieldCodec<Quaternion>::Read(JsonValue(it.value()), q, ctx);
            if (!r) return r;
            if (target) target->SetLocalRotation(q);
        } else if (key == "scale") {
            float f[3] = {1, 1, 1};
            auto r = ReadFloats(JsonValue(it.value()), f, 2, 3, ctx);
            if (!r) return r;
            if (target) target->SetLocalScale({f[0], f[1], f[2]});
        } else {
            return ctx.Fail("unknown key '" + key + "' (expected position, rotation or scale)");
        }
    }
    return {};
}

Result<const TypeInfo*> ComponentType(const Json& typeName, LoadContext& ctx) {
    PathScope scope(ctx, "type");
    if (!typeName.is_string()) return ctx.Fail("expected a component type name");
    const std::string& name = typeName.get_ref<const std::string&>();
    if (name == "Transform")
        return ctx.Fail("every object has its Transform; set it with the \"transform\" key");
    const TypeInfo* info = TypeRegistry::Get().Find(name);
    if (!info || !info->isComponent || !info->create)
        return ctx.Fail("unknown component type '" + name + "'");
    return info;
}

Result<void> CheckFieldNames(const Json& fields, const TypeInfo& info, LoadContext& ctx) {
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        if (!info.FindField(it.key())) {
            PathScope scope(ctx, it.key());
            return ctx.Fail("unknown field '" + it.key() + "' of " + info.name);
        }
    }
    return {};
}

Result<SceneFile::Component> CheckComponent(const Json& c, size_t index, LoadContext& ctx) {
    if (!c.is_object())
        return ctx.Fail(std::string("expected a component object, found ") +
                        detail::JsonTypeName(c));
    if (!c.contains("type")) return ctx.Fail("a component needs a \"type\"");
    auto info = ComponentType(c["type"], ctx);
    if (!info) return info.TakeError();
    SceneFile::Component out;
    out.type = info.Value();
    out.index = index;
    for (auto it = c.begin(); it != c.end(); ++it) {
        const std::string& key = it.key();
        if (key == "type") continue;
        if (key == "enabled") {
            auto b = ReadBool(it.value(), key, ctx);
            if (!b) return b.TakeError();
            out.enabled = b.Value();
            continue;
        }
        const FieldInfo* field = out.type->FindField(key);
        if (!field) {
            PathScope scope(ctx, key);
            return ctx.Fail("unknown field '" + key + "' of " + out.type->name);
        }
        out.fields.emplace_back(field, JsonValue(it.value()));
    }
    return out;
}

// Every id an instance of `file` makes visible: local ids and "inner/local" ones.
void CollectIds(const SceneFile& file, const std::string& prefix,
                std::unordered_set<std::string>& out) {
    for (auto& e : file.entries) {
        if (e.id.empty()) continue;
        out.insert(prefix + e.id);
        if (e.tmpl) CollectIds(e.tmpl->File(), prefix + e.id + "/", out);
    }
}

Result<void> CheckOverrides(const Json& overrides, const SceneTemplate& tmpl, LoadContext& ctx) {
    PathScope scope(ctx, "overrides");
    if (!overrides.is_object()) return ctx.Fail("expected an object keyed by template object id");
    std::unordered_set<std::string> ids;
    CollectIds(tmpl.File(), "", ids);
    for (auto it = overrides.begin(); it != overrides.end(); ++it) {
        PathScope target(ctx, it.key());
        if (!ids.count(it.key()))
            return ctx.Fail("template " + tmpl.Path() + " has no object id '" + it.key() + "'");
        if (!it.value().is_object()) return ctx.Fail("expected an object");
        for (auto kv = it.value().begin(); kv != it.value().end(); ++kv) {
            const std::string& key = kv.key();
            if (key == "name" || key == "tag") {
                auto s = ReadString(kv.value(), key, ctx);
                if (!s) return s.TakeError();
            } else if (key == "active") {
                auto b = ReadBool(kv.value(), key, ctx);
                if (!b) return b.TakeError();
            } else if (key == "transform") {
                auto r = ApplyTransform(kv.value(), nullptr, ctx);
                if (!r) return r;
            } else {
                PathScope comp(ctx, key);
                const TypeInfo* info = TypeRegistry::Get().Find(key);
                if (!info || !info->isComponent || key == "Transform")
                    return ctx.Fail("unknown component type '" + key + "'");
                if (!kv.value().is_object()) return ctx.Fail("expected an object of fields");
                auto r = CheckFieldNames(kv.value(), *info, ctx);
                if (!r) return r;
            }
        }
    }
    return {};
}

// ---- building ------------------------------------------------------------------------

struct PendingFields {
    Component* component;
    const SceneFile::Component* plan;
    size_t object;
};

class Builder {
public:
    explicit Builder(int sceneId) : m_sceneId(sceneId) {}

    std::vector<SceneObject*> created;

    // Creates the objects of `file`; `ids` receives its scope (local ids and "inst/local").
    Result<void> Build(const SceneFile& file, const std::string& suffix, IdMap& ids,
                       std::vector<SceneObject*>& objects) {
        const Json& list = JsonOf(file.document)["objects"];
        size_t n = file.entries.size();
        objects.assign(n, nullptr);
        std::vector<IdMap> instanceIds(n);
        std::vector<PendingFields> pending;
        FileContext ctx;

        // Objects and components first, so that references can find them.
        for (size_t i = 0; i < n; ++i) {
            const Json& j = list[i];
            const SceneFile::Entry& e = file.entries[i];
            SceneObject* object = nullptr;
            if (e.tmpl) {
                std::vector<SceneObject*> inner;
                std::string innerSuffix = " (instance " + ObjectLabel(e.id, i).substr(7) + " in " +
                                          file.path + suffix + ")";
                auto r = Build(e.tmpl->File(), innerSuffix, instanceIds[i], inner);
                if (!r) return r;
                object = inner[0];
                if (!e.id.empty())
                    for (auto& [local, o] : instanceIds[i]) ids[e.id + "/" + local] = o;
            } else {
                std::string name = j.contains("name") ? j["name"].get<std::string>()
                                   : e.id.empty()     ? std::string("SceneObject")
                                                      : e.id;
                object = &World::Get().CreateUnbuilt(std::move(name), m_sceneId);
                created.push_back(object);
            }
            objects[i] = object;
            if (!e.id.empty()) ids[e.id] = object;
            if (j.contains("name")) object->SetName(j["name"].get<std::string>());
            if (j.contains("tag")) object->SetTag(j["tag"].get<std::string>());
            if (j.contains("active")) object->SetActive(j["active"].get<bool>());
            for (const SceneFile::Component& plan : e.components) {
                Component& comp = object->AddComponent(plan.type->create());
                if (!plan.enabled) comp.SetEnabled(false);
                pending.push_back({&comp, &plan, i});
            }
        }

        // Hierarchy in file order (children keep file order), then local poses.
        for (size_t i = 0; i < n; ++i) {
            const SceneFile::Entry& e = file.entries[i];
            if (e.parent >= 0)
                objects[i]->Transform().SetParent(&objects[e.parent]->Transform(), false);
            if (list[i].contains("transform")) {
                ctx.At(file.path, &suffix, &e.id, i);
                ScopedPath path(ctx, {"objects", "[" + std::to_string(i) + "]"});
                auto r = ApplyTransform(list[i]["transform"], &objects[i]->Transform(), ctx);
                if (!r) return r;
            }
        }

        // Fields, now that every id of the file resolves.
        ctx.ids = &ids;
        ctx.sharing = &file;  // the plans' values are this file's
        for (auto& p : pending) {
            ctx.At(file.path, &suffix, &file.entries[p.object].id, p.object);
            ScopedPath path(ctx, {"objects", "[" + std::to_string(p.object) + "]", "components",
                                  "[" + std::to_string(p.plan->index) + "]"});
            void* self = p.plan->type->fromComponent(p.component);
            for (auto& [field, value] : p.plan->fields) {
                PathScope fieldPath(ctx, field->name);
                auto r = field->read(self, value, ctx);
                if (!r) return r;
            }
        }
        ctx.sharing = nullptr;

        // Overrides of template instances, resolved against this file's ids.
        for (size_t i = 0; i < n; ++i) {
            const Json& j = list[i];
            if (!j.contains("overrides")) continue;
            ctx.At(file.path, &suffix, &file.entries[i].id, i);
            ScopedPath path(ctx, {"objects", "[" + std::to_string(i) + "]", "overrides"});
            auto r = ApplyOverrides(j["overrides"], instanceIds[i], ctx);
            if (!r) return r;
        }
        return {};
    }

private:
    class ScopedPath {
    public:
        ScopedPath(LoadContext& ctx, std::initializer_list<std::string> parts) : m_ctx(ctx) {
            for (auto& p : parts) {
                ctx.PushPath(p);
                ++m_count;
            }
        }
        ~ScopedPath() {
            for (int i = 0; i < m_count; ++i) m_ctx.PopPath();
        }

    private:
        LoadContext& m_ctx;
        int m_count = 0;
    };

    Result<void> ApplyOverrides(const Json& overrides, const IdMap& local, FileContext& ctx) {
        for (auto it = overrides.begin(); it != overrides.end(); ++it) {
            PathScope targetPath(ctx, it.key());
            auto found = local.find(it.key());
            if (found == local.end()) return ctx.Fail("no template object id '" + it.key() + "'");
            SceneObject& target = *found->second;
            for (auto kv = it.value().begin(); kv != it.value().end(); ++kv) {
                const std::string& key = kv.key();
                if (key == "name") {
                    target.SetName(kv.value().get<std::string>());
                } else if (key == "tag") {
                    target.SetTag(kv.value().get<std::string>());
                } else if (key == "active") {
                    target.SetActive(kv.value().get<bool>());
                } else if (key == "transform") {
                    auto r = ApplyTransform(kv.value(), &target.Transform(), ctx);
                    if (!r) return r;
                } else {
                    PathScope compPath(ctx, key);
                    const TypeInfo* info = TypeRegistry::Get().Find(key);
                    Component* comp = nullptr;
                    for (auto& c : target.Components())
                        if (info && info->fromComponent && info->fromComponent(c.get())) {
                            comp = c.get();
                            break;
                        }
                    if (!comp)
                        return ctx.Fail("template object '" + it.key() + "' has no " + key +
                                        " component");
                    for (auto f = kv.value().begin(); f != kv.value().end(); ++f) {
                        PathScope fieldPath(ctx, f.key());
                        const FieldInfo* field = info->FindField(f.key());
                        if (!field) return ctx.Fail("unknown field '" + f.key() + "' of " + key);
                        auto r = field->read(info->fromComponent(comp), JsonValue(f.value()), ctx);
                        if (!r) return r;
                    }
                }
            }
        }
        return {};
    }

    int m_sceneId;
};

}  // namespace

// ---- parsing ---------------------------------------------------------------------------

Result<std::shared_ptr<const SceneFile>> SceneLoader::ParseFile(const std::string& relativePath,
                                                                SceneFileKind kind) {
    auto text = Assets::ReadText(relativePath);
    if (!text) return text.TakeError();
    return ParseText(relativePath, text.Value(), kind);
}

Result<std::shared_ptr<const SceneFile>> SceneLoader::ParseText(const std::string& path,
                                                                const std::string& text,
                                                                SceneFileKind kind) {
    auto file = ParseJson(path, text);
    if (!file) return file.TakeError();
    return Check(std::move(file.Value()), kind);
}

Result<std::shared_ptr<SceneFile>> SceneLoader::ParseJson(const std::string& path,
                                                          const std::string& text) {
    auto file = std::make_shared<SceneFile>();
    file->path = path;
    auto document = DataDocument::ParseJson(text);
    if (!document) return MakeError(path + ": not valid JSON: " + document.ErrorText());
    file->document = std::move(document.Value());
    return file;
}

Result<std::shared_ptr<const SceneFile>> SceneLoader::Check(std::shared_ptr<SceneFile> file,
                                                            SceneFileKind kind) {
    const std::string& path = file->path;
    FileContext ctx;
    ctx.At(path);
    const Json& root = JsonOf(file->document);
    if (!root.is_object()) return ctx.Fail("expected an object {\"objects\": [...]}");
    for (auto it = root.begin(); it != root.end(); ++it)
        if (it.key() != "objects") {
            auto r = UnknownKey(ctx, it.key(), "\"objects\"");
            return r.TakeError();
        }
    if (!root.contains("objects") || !root["objects"].is_array()) {
        PathScope scope(ctx, "objects");
        return ctx.Fail("expected an array of objects");
    }
    const Json& list = root["objects"];
    if (kind == SceneFileKind::Template && list.empty()) {
        PathScope scope(ctx, "objects");
        return ctx.Fail("a template needs at least its root object");
    }

    file->entries.resize(list.size());
    std::vector<std::string> parents(list.size());
    PathScope objectsPath(ctx, "objects");
    for (size_t i = 0; i < list.size(); ++i) {
        const Json& j = list[i];
        SceneFile::Entry& e = file->entries[i];
        PathScope index(ctx, "[" + std::to_string(i) + "]");
        static const std::string kNoId;
        ctx.At(path, nullptr, &kNoId, i);
        if (!j.is_object())
            return ctx.Fail(std::string("expected an object, found ") + detail::JsonTypeName(j));
        if (j.contains("id")) {
            auto id = ReadString(j["id"], "id", ctx);
            if (!id) return id.TakeError();
            e.id = *id.Value();
            PathScope scope(ctx, "id");
            if (e.id.empty()) return ctx.Fail("an id cannot be empty");
            if (e.id.find('/') != std::string::npos)
                return ctx.Fail("'/' is kept for ids inside template instances");
            if (!file->byId.emplace(e.id, static_cast<int>(i)).second)
                return ctx.Fail("duplicate id '" + e.id + "'");
        }
        ctx.At(path, nullptr, &e.id, i);
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            if (!OneOf(key, {"id", "name", "tag", "active", "parent", "transform", "components",
                             "template", "overrides"})) {
                auto r = UnknownKey(ctx, key,
                                    "id, name, tag, active, parent, transform, components, "
                                    "template or overrides");
                return r.TakeError();
            }
            if (key == "name" || key == "tag") {
                auto s = ReadString(it.value(), key, ctx);
                if (!s) return s.TakeError();
            } else if (key == "parent") {
                auto s = ReadString(it.value(), key, ctx);
                if (!s) return s.TakeError();
                parents[i] = *s.Value();
            } else if (key == "active") {
                auto b = ReadBool(it.value(), key, ctx);
                if (!b) return b.TakeError();
            } else if (key == "transform") {
                auto r = ApplyTransform(it.value(), nullptr, ctx);
                if (!r) return r.TakeError();
            } else if (key == "components") {
                PathScope scope(ctx, "components");
                if (!it.value().is_array()) return ctx.Fail("expected an array of components");
                for (size_t k = 0; k < it.value().size(); ++k) {
                    PathScope comp(ctx, "[" + std::to_string(k) + "]");
                    auto r = CheckComponent(it.value()[k], k, ctx);
                    if (!r) return r.TakeError();
                    e.components.push_back(std::move(r.Value()));
                }
            } else if (key == "template") {
                auto s = ReadString(it.value(), key, ctx);
                if (!s) return s.TakeError();
                auto tmpl = Assets::Load<SceneTemplate>(*s.Value());
                if (!tmpl) {
                    PathScope scope(ctx, "template");
                    return ctx.Fail(tmpl.ErrorText());
                }
                e.tmpl = tmpl.Value().Shared();
            }
        }
        if (j.contains("overrides")) {
            if (!e.tmpl) {
                PathScope scope(ctx, "overrides");
                return ctx.Fail("overrides need a \"template\"");
            }
            auto r = CheckOverrides(j["overrides"], *e.tmpl, ctx);
            if (!r) return r.TakeError();
        }
    }

    // Parents: same file, no cycles; a template has exactly its first object as the root.
    for (size_t i = 0; i < list.size(); ++i) {
        SceneFile::Entry& e = file->entries[i];
        PathScope index(ctx, "[" + std::to_string(i) + "]");
        ctx.At(path, nullptr, &e.id, i);
        if (parents[i].empty() && !list[i].contains("parent")) {
            if (kind == SceneFileKind::Template && i > 0)
                return ctx.Fail(
                    "a template has one root, its first object; give this one a "
                    "\"parent\"");
            continue;
        }
        PathScope scope(ctx, "parent");
        if (kind == SceneFileKind::Template && i == 0)
            return ctx.Fail("the root of a template cannot have a parent");
        auto it = file->byId.find(parents[i]);
        if (it == file->byId.end())
            return ctx.Fail("dangling reference to parent id '" + parents[i] + "'");
        if (it->second == static_cast<int>(i))
            return ctx.Fail("an object cannot be its own parent");
        e.parent = it->second;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        size_t steps = 0;
        for (int p = file->entries[i].parent; p >= 0; p = file->entries[p].parent)
            if (++steps > list.size()) {
                PathScope index(ctx, "[" + std::to_string(i) + "]");
                PathScope scope(ctx, "parent");
                ctx.At(path, nullptr, &file->entries[i].id, i);
                return ctx.Fail("the parents form a cycle");
            }
    }
    return std::shared_ptr<const SceneFile>(std::move(file));
}

// ---- instantiation -----------------------------------------------------------------------

Result<std::vector<SceneObject*>> SceneLoader::Instantiate(const SceneFile& file, int sceneId) {
    Builder builder(sceneId);
    IdMap ids;
    std::vector<SceneObject*> objects;
    auto r = builder.Build(file, "", ids, objects);
    if (!r) {
        Discard(builder.created);
        return r.TakeError();
    }
    return std::move(builder.created);
}

Result<void> SceneLoader::Validate(const SceneFile& file) {
    auto built = Instantiate(file, 0);
    if (!built) return built.TakeError();
    Discard(built.Value());
    return {};
}

void SceneLoader::Discard(const std::vector<SceneObject*>& objects) {
    World::Get().DiscardUnbuilt(objects);
}

}  // namespace engine
