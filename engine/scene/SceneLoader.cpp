/*
 * Turns scene and template JSON into a checked SceneFile, and a SceneFile into live objects.
 * ParseFile and ParseText both go through ParseJson and then Check, which validates structure,
 * names, ids and parents and leaves component field values unread. Instantiate runs a Builder over
 * the entries: objects and components first, then hierarchy and poses, then field values, then
 * overrides, recursing into templates as it meets them. That order matters because fields may
 * refer to any object of the file. If a step fails, everything built so far is discarded.
 */
#include "engine/scene/SceneLoader.h"

#include <algorithm>
#include <array>

#include "engine/core/World.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/SceneTemplate.h"
#include "engine/storage/Assets.h"

namespace engine {

namespace {

// Objects without an id are named by their position in the file, counted from 0.
std::string ObjectLabel(const std::string& id, size_t index) {
    return id.empty() ? "object #" + std::to_string(index) : "object '" + id + "'";
}

std::string Quoted(std::string_view s) {
    return "'" + std::string(s) + "'";
}

// The objects one build of a file made, with the instances of the templates it holds, so that
// "inst/local" ids resolve by walking down instead of copying every inner id up a level.
struct Scope {
    // Borrowed, as are the objects; the SceneFile must outlive the scope.
    const SceneFile* file = nullptr;
    // Indexed like the file's entries. The slot of a template instance holds the root object of
    // that instance.
    std::vector<SceneObject*> objects;
    std::vector<std::unique_ptr<Scope>> instances;  // by entry; null for a plain object

    // Goes down one level per '/'. "a/b/c" looks up "a" in this file and asks that instance for
    // "b/c". An unknown id, or a path that leads into a plain object, gives null. An id that names
    // an instance gives its root.
    SceneObject* Resolve(std::string_view id) const {
        size_t slash = id.find('/');
        auto it = file->byId.find(id.substr(0, slash));
        if (it == file->byId.end()) return nullptr;
        if (slash == std::string_view::npos) return objects[it->second];
        const Scope* inner = instances[it->second].get();
        return inner ? inner->Resolve(id.substr(slash + 1)) : nullptr;
    }
};

// Whether an instance of `file` makes `id` visible (a local id or "inner/local").
bool HasId(const SceneFile& file, std::string_view id) {
    // Follows the same steps as Scope::Resolve, but over the parsed files, so that overrides can
    // be checked before any object exists. The two must accept the same ids.
    size_t slash = id.find('/');
    auto it = file.byId.find(id.substr(0, slash));
    if (it == file.byId.end()) return false;
    if (slash == std::string_view::npos) return true;
    const auto& tmpl = file.entries[it->second].tmpl;
    return tmpl && HasId(tmpl->File(), id.substr(slash + 1));
}

// Where a template is being built: as the instance at entry `index` of `file`, itself built
// where `outer` says (null for a scene file of its own).
struct InstanceOf {
    // Borrowed: the chain runs through locals of the nested Build calls, so it is valid only while
    // they are running.
    const InstanceOf* outer;
    const SceneFile* file;
    size_t index;
};

// " (instance 'btn' in scenes/Stage1.json)", made only for a message.
std::string Suffix(const InstanceOf* at) {
    if (!at) return {};
    // The 7 drops "object " from the label, leaving 'btn' or #3. It has to change along with the
    // wording in ObjectLabel. The recursion then appends the enclosing instances, innermost first.
    return " (instance " + ObjectLabel(at->file->entries[at->index].id, at->index).substr(7) +
           " in " + at->file->path + Suffix(at->outer) + ")";
}

// The message text is made only when something fails: loads build thousands of these.
class FileContext final : public LoadContext {
public:
    // Null until the Builder sets it for its field pass, so ResolveObject finds nothing while a
    // file is being checked.
    const Scope* scope = nullptr;

    // Stores addresses, not copies, which keeps it cheap to call for each object. The strings and
    // the suffix must stay alive until the context is pointed elsewhere or no longer used.
    void At(const std::string& file, const InstanceOf* suffix = nullptr,
            const std::string* id = nullptr, size_t index = 0) {
        m_file = &file;
        m_suffix = suffix;
        m_id = id;
        m_index = index;
    }
    // The file whose own values are being read, or null.
    const SceneFile* sharing = nullptr;

    // Hands out a slot of the file's sharedReads while `sharing` is set, and null otherwise. The
    // slot is found by the value and the kind together.
    std::shared_ptr<const void>* SharedRead(DataValue value, const void* kind) override {
        return sharing ? sharing->sharedReads.Slot(value, kind) : nullptr;
    }
    SceneObject* ResolveObject(std::string_view id) override {
        return scope ? scope->Resolve(id) : nullptr;
    }
    // Needs an earlier call to At, since m_file starts out null.
    std::string Where() const override {
        std::string w = *m_file;
        w += Suffix(m_suffix);
        if (m_id) w += ", " + ObjectLabel(*m_id, m_index);
        return w;
    }

private:
    const std::string* m_file = nullptr;
    const InstanceOf* m_suffix = nullptr;
    const std::string* m_id = nullptr;
    size_t m_index = 0;
};

enum class ObjectKey {
    Id,
    Name,
    Tag,
    Active,
    Parent,
    Transform,
    Components,
    Template,
    Overrides,
    Unknown
};

// By length first: every object of a file passes here with each of its keys.
ObjectKey ClassifyObjectKey(std::string_view key) {
    auto is = [&](std::string_view k, ObjectKey which) {
        return key == k ? which : ObjectKey::Unknown;
    };
    switch (key.size()) {
        case 2:
            return is("id", ObjectKey::Id);
        case 3:
            return is("tag", ObjectKey::Tag);
        case 4:
            return is("name", ObjectKey::Name);
        case 6:
            // Two keys have this length, so the first letter picks the candidate and `is` still
            // compares the whole key: "action" is tried against "active" and comes out Unknown.
            // Length 9 works the same way.
            return key[0] == 'a' ? is("active", ObjectKey::Active)
                                 : is("parent", ObjectKey::Parent);
        case 8:
            return is("template", ObjectKey::Template);
        case 9:
            return key[0] == 't' ? is("transform", ObjectKey::Transform)
                                 : is("overrides", ObjectKey::Overrides);
        case 10:
            return is("components", ObjectKey::Components);
        default:
            return ObjectKey::Unknown;
    }
}

Result<void> UnknownKey(LoadContext& ctx, std::string_view key, const char* expected) {
    PathScope scope(ctx, key);
    return ctx.Fail("unknown key " + Quoted(key) + " (expected " + expected + ")");
}

// The returned view is not a copy. It belongs to the document's data, so it must not outlive the
// document.
Result<std::string_view> ReadString(DataValue j, std::string_view key, LoadContext& ctx) {
    PathScope scope(ctx, key);
    if (!j.IsString())
        return ctx.Fail(std::string("expected a string, found ") + detail::KindName(j));
    return j.String();
}

Result<bool> ReadBool(DataValue j, std::string_view key, LoadContext& ctx) {
    PathScope scope(ctx, key);
    if (!j.IsBool())
        return ctx.Fail(std::string("expected true or false, found ") + detail::KindName(j));
    return j.Bool();
}

// Reads the keys of a "transform" block into `pose`.
Result<void> ReadTransform(DataValue t, SceneFile::Pose& pose, LoadContext& ctx) {
    PathScope scope(ctx, "transform");
    if (!t.IsObject())
        return ctx.Fail(std::string("expected an object, found ") + detail::KindName(t));
    for (auto [key, value] : t.Members()) {
        PathScope inner(ctx, key);
        if (key == "position") {
            auto r = FieldCodec<Vector3>::Read(value, pose.position, ctx);
            if (!r) return r;
            // The flags record which parts were given, so that ApplyPose leaves the others alone.
            // An override that sets just the scale thus keeps the template's position and
            // rotation.
            pose.hasPosition = true;
        } else if (key == "rotation") {
            auto r = FieldCodec<Quaternion>::Read(value, pose.rotation, ctx);
            if (!r) return r;
            pose.hasRotation = true;
        } else if (key == "scale") {
            // Two numbers are enough for a flat scale; z then keeps its initial 1, so [2, 3] gives
            // (2, 3, 1).
            float f[3] = {1, 1, 1};
            auto r = ReadFloats(value, f, 2, 3, ctx);
            if (!r) return r;
            pose.scale = {f[0], f[1], f[2]};
            pose.hasScale = true;
        } else {
            return ctx.Fail("unknown key " + Quoted(key) +
                            " (expected position, rotation or scale)");
        }
    }
    return {};
}

void ApplyPose(const SceneFile::Pose& pose, engine::Transform& target) {
    if (pose.hasPosition) target.SetLocalPosition(pose.position);
    if (pose.hasRotation) target.SetLocalRotation(pose.rotation);
    if (pose.hasScale) target.SetLocalScale(pose.scale);
}

Result<const TypeInfo*> ComponentType(DataValue typeName, LoadContext& ctx) {
    PathScope scope(ctx, "type");
    if (!typeName.IsString()) return ctx.Fail("expected a component type name");
    std::string_view name = typeName.String();
    // Caught before the registry lookup so that the message can point to the right key.
    if (name == "Transform")
        return ctx.Fail("every object has its Transform; set it with the \"transform\" key");
    const TypeInfo* info = TypeRegistry::Get().Find(name);
    // `create` is required because Build calls it for each planned component.
    if (!info || !info->isComponent || !info->create)
        return ctx.Fail("unknown component type " + Quoted(name));
    return info;
}

// Looks at names alone; the values are read when the overrides are applied.
Result<void> CheckFieldNames(DataValue fields, const TypeInfo& info, LoadContext& ctx) {
    for (auto [key, value] : fields.Members()) {
        if (!info.FindField(key)) {
            PathScope scope(ctx, key);
            return ctx.Fail("unknown field " + Quoted(key) + " of " + info.name);
        }
    }
    return {};
}

Result<SceneFile::Component> CheckComponent(DataValue c, size_t index, LoadContext& ctx) {
    if (!c.IsObject())
        return ctx.Fail(std::string("expected a component object, found ") + detail::KindName(c));
    DataValue type = c.Find("type");
    if (type.IsMissing()) return ctx.Fail("a component needs a \"type\"");
    auto info = ComponentType(type, ctx);
    if (!info) return info.TakeError();
    SceneFile::Component out;
    out.type = info.Value();
    // The position in the JSON array, kept so that errors found during the build can give the
    // component's path.
    out.index = index;
    out.fields.reserve(c.Size());
    for (auto [key, value] : c.Members()) {
        if (key == "type") continue;
        // Handled ahead of the field lookup because it switches the component itself and is not
        // one of the type's fields. It is left out of `fields`.
        if (key == "enabled") {
            auto b = ReadBool(value, key, ctx);
            if (!b) return b.TakeError();
            out.enabled = b.Value();
            continue;
        }
        const FieldInfo* field = out.type->FindField(key);
        if (!field) {
            PathScope scope(ctx, key);
            return ctx.Fail("unknown field " + Quoted(key) + " of " + out.type->name);
        }
        // The value is stored unread, since reading it may have to resolve references to objects
        // that do not exist yet. Looking the field up here saves doing it again on each build.
        out.fields.emplace_back(field, value);
    }
    return out;
}

Result<void> CheckOverrides(DataValue overrides, const SceneTemplate& tmpl, LoadContext& ctx) {
    PathScope scope(ctx, "overrides");
    if (!overrides.IsObject()) return ctx.Fail("expected an object keyed by template object id");
    for (auto [id, block] : overrides.Members()) {
        PathScope target(ctx, id);
        // Ids may reach into nested instances, as in "inner/local".
        if (!HasId(tmpl.File(), id))
            return ctx.Fail("template " + tmpl.Path() + " has no object id " + Quoted(id));
        if (!block.IsObject()) return ctx.Fail("expected an object");
        for (auto [key, value] : block.Members()) {
            if (key == "name" || key == "tag") {
                // The results are thrown away here and in the two branches below. This pass proves
                // the kinds of the values, and ApplyOverrides later takes them from the same block
                // without asking again.
                auto s = ReadString(value, key, ctx);
                if (!s) return s.TakeError();
            } else if (key == "active") {
                auto b = ReadBool(value, key, ctx);
                if (!b) return b.TakeError();
            } else if (key == "transform") {
                SceneFile::Pose pose;
                auto r = ReadTransform(value, pose, ctx);
                if (!r) return r;
            } else {
                PathScope comp(ctx, key);
                const TypeInfo* info = TypeRegistry::Get().Find(key);
                // Unlike ComponentType this does not ask for `create`, because an override changes
                // a component that is already there. Whether the target object has such a
                // component is found out in ApplyOverrides.
                if (!info || !info->isComponent || key == "Transform")
                    return ctx.Fail("unknown component type " + Quoted(key));
                if (!value.IsObject()) return ctx.Fail("expected an object of fields");
                auto r = CheckFieldNames(value, *info, ctx);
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
    // Index of the entry in the file, used for the error path and the object's label.
    size_t object;
};

class Builder {
public:
    explicit Builder(int sceneId) : m_sceneId(sceneId) {}

    // The objects made by this builder in creation order, including those of nested templates,
    // because the recursion goes through the same builder. Instantiate returns this list on
    // success and discards it on failure.
    std::vector<SceneObject*> created;

    // Creates the objects of `file` into `scope`, its instances' objects into theirs.
    Result<void> Build(const SceneFile& file, const InstanceOf* suffix, Scope& scope) {
        size_t n = file.entries.size();
        scope.file = &file;
        // Sized up front so that both arrays can be indexed by entry. The slots stay null until
        // the first loop reaches them.
        scope.objects.assign(n, nullptr);
        scope.instances.clear();
        scope.instances.resize(n);
        std::vector<PendingFields> pending;
        FileContext ctx;

        // Objects and components first, so that references can find them.
        for (size_t i = 0; i < n; ++i) {
            const SceneFile::Entry& e = file.entries[i];
            SceneObject* object = nullptr;
            if (e.tmpl) {
                // Lives on this stack frame, which is long enough because only the nested Build
                // below uses it.
                const InstanceOf innerSuffix{suffix, &file, i};
                auto inner = std::make_unique<Scope>();
                // The nested build finishes its own fields and overrides before it returns, so
                // whatever this file sets on the instance afterwards lands on top of the
                // template's values.
                auto r = Build(e.tmpl->File(), &innerSuffix, *inner);
                if (!r) return r;
                // Entry 0 is the root. For the Template kind, Check refuses an empty list and any
                // later object without a parent.
                object = inner->objects[0];
                scope.instances[i] = std::move(inner);
                // Without a name of its own the instance keeps the one its template gave the root.
                if (!e.name.IsMissing()) object->SetName(std::string(e.name.String()));
            } else {
                // Falls back from the name to the id, and then to a fixed name.
                std::string name = !e.name.IsMissing() ? std::string(e.name.String())
                                   : e.id.empty()      ? std::string("SceneObject")
                                                       : e.id;
                // The object stays unbuilt in this class, so that a later failure can still drop
                // it through DiscardUnbuilt.
                object = &World::Get().CreateUnbuilt(std::move(name), m_sceneId);
                created.push_back(object);
            }
            scope.objects[i] = object;
            // From here on plain objects and instances are treated alike: for an instance the tag,
            // the active flag and the extra components go to the template's root.
            if (!e.tag.IsMissing()) object->SetTag(std::string(e.tag.String()));
            if (!e.active.IsMissing()) object->SetActive(e.active.Bool());
            for (const SceneFile::Component& plan : e.components) {
                Component& comp = object->AddComponent(plan.type->create());
                if (!plan.enabled) comp.SetEnabled(false);
                // Points into the file's entries, which are const here and so do not move. The
                // field values wait until all objects of this file exist.
                pending.push_back({&comp, &plan, i});
            }
        }

        // Hierarchy in file order (children keep file order), then local poses.
        for (size_t i = 0; i < n; ++i) {
            const SceneFile::Entry& e = file.entries[i];
            // A separate loop, because a parent may come later in the file than its child. The
            // parent is set before the pose, as the pose is local to it.
            if (e.parent >= 0)
                scope.objects[i]->Transform().SetParent(&scope.objects[e.parent]->Transform(),
                                                        false);
            if (e.hasTransform) ApplyPose(e.pose, scope.objects[i]->Transform());
        }

        // Fields, now that every id of the file resolves.
        ctx.scope = &scope;
        ctx.sharing = &file;  // the plans' values are this file's
        for (auto& p : pending) {
            ctx.At(file.path, suffix, &file.entries[p.object].id, p.object);
            PathScope objects(ctx, "objects");
            PathScope object(ctx, PathIndex{p.object});
            PathScope components(ctx, "components");
            PathScope component(ctx, PathIndex{p.plan->index});
            // The field readers take an untyped pointer, so the type's own fromComponent must
            // supply it; a Component pointer need not have the same address as the concrete object
            // when a type has several bases.
            void* self = p.plan->type->fromComponent(p.component);
            for (auto& [field, value] : p.plan->fields) {
                PathScope fieldPath(ctx, std::string_view(field->name));
                auto r = field->read(self, value, ctx);
                if (!r) return r;
            }
        }
        // Overrides are read without the shared slots.
        ctx.sharing = nullptr;

        // Overrides of template instances, resolved against this file's ids.
        for (size_t i = 0; i < n; ++i) {
            const SceneFile::Entry& e = file.entries[i];
            if (e.overrides.IsMissing()) continue;
            ctx.At(file.path, suffix, &e.id, i);
            PathScope objects(ctx, "objects");
            PathScope object(ctx, PathIndex{i});
            PathScope overridesPath(ctx, "overrides");
            // The instance exists here, since Check keeps overrides only on entries that have a
            // template.
            auto r = ApplyOverrides(e.overrides, *scope.instances[i], ctx);
            if (!r) return r;
        }
        return {};
    }

private:
    // Two scopes are at work. The ids that pick the targets resolve inside the instance, through
    // `local`, while object references within the field values go through ctx.scope, the file that
    // wrote the override. An override can therefore link a template's object to one outside the
    // template.
    Result<void> ApplyOverrides(DataValue overrides, const Scope& local, FileContext& ctx) {
        for (auto [id, block] : overrides.Members()) {
            PathScope targetPath(ctx, id);
            SceneObject* found = local.Resolve(id);
            if (!found) return ctx.Fail("no template object id " + Quoted(id));
            SceneObject& target = *found;
            for (auto [key, value] : block.Members()) {
                if (key == "name") {
                    // Taken without a test of its kind because CheckOverrides has done that while
                    // parsing.
                    target.SetName(std::string(value.String()));
                } else if (key == "tag") {
                    target.SetTag(std::string(value.String()));
                } else if (key == "active") {
                    target.SetActive(value.Bool());
                } else if (key == "transform") {
                    SceneFile::Pose pose;
                    auto r = ReadTransform(value, pose, ctx);
                    if (!r) return r;
                    ApplyPose(pose, target.Transform());
                } else {
                    PathScope compPath(ctx, key);
                    const TypeInfo* info = TypeRegistry::Get().Find(key);
                    Component* comp = nullptr;
                    // Takes the first component that converts to the named type, so when an object
                    // has two of them the second cannot be reached by an override.
                    for (auto& c : target.Components())
                        if (info && info->fromComponent && info->fromComponent(c.get())) {
                            comp = c.get();
                            break;
                        }
                    if (!comp)
                        return ctx.Fail("template object " + Quoted(id) + " has no " +
                                        std::string(key) + " component");
                    // Only the listed fields are written; the others keep what the template gave
                    // them.
                    for (auto [fieldName, fieldValue] : value.Members()) {
                        PathScope fieldPath(ctx, fieldName);
                        const FieldInfo* field = info->FindField(fieldName);
                        if (!field)
                            return ctx.Fail("unknown field " + Quoted(fieldName) + " of " +
                                            std::string(key));
                        auto r = field->read(info->fromComponent(comp), fieldValue, ctx);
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
    std::shared_ptr<SceneFile> file;
    {
        auto text = Assets::ReadText(relativePath);
        if (!text) return text.TakeError();
        auto parsed = ParseJson(relativePath, text.Value());
        if (!parsed) return parsed.TakeError();
        file = std::move(parsed.Value());
    }  // the text goes before the check: big scenes then check within the cache
    return Check(std::move(file), kind);
}

Result<std::shared_ptr<const SceneFile>> SceneLoader::ParseText(const std::string& path,
                                                                const std::string& text,
                                                                SceneFileKind kind) {
    // Nothing is read from `path` here; it is stored with the file and names it in errors.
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
    // The file keeps the document because its entries hold values that belong to it.
    file->document = std::move(document.Value());
    return file;
}

Result<std::shared_ptr<const SceneFile>> SceneLoader::Check(std::shared_ptr<SceneFile> file,
                                                            SceneFileKind kind) {
    const std::string& path = file->path;
    FileContext ctx;
    ctx.At(path);
    DataValue root = file->document.Root();
    if (!root.IsObject()) return ctx.Fail("expected an object {\"objects\": [...]}");
    for (auto [key, value] : root.Members())
        if (key != "objects") {
            auto r = UnknownKey(ctx, key, "\"objects\"");
            return r.TakeError();
        }
    DataValue list = root.Find("objects");
    if (!list.IsArray()) {
        PathScope scope(ctx, "objects");
        return ctx.Fail("expected an array of objects");
    }
    // Build takes the first object of a template as the instance itself, so there has to be one.
    // An empty scene is accepted.
    if (kind == SceneFileKind::Template && list.Empty()) {
        PathScope scope(ctx, "objects");
        return ctx.Fail("a template needs at least its root object");
    }

    const size_t count = list.Size();
    // Sized once and not grown afterwards, so references to entries and the id addresses given to
    // At stay valid throughout the check.
    file->entries.resize(count);
    file->byId.reserve(count);
    // Parent ids are kept as text until all ids are known, which lets a child come before its
    // parent in the file.
    std::vector<std::string_view> parents(count);
    std::vector<bool> hasParent(count);
    PathScope objectsPath(ctx, "objects");
    for (size_t i = 0; i < count; ++i) {
        DataValue j = list[i];
        SceneFile::Entry& e = file->entries[i];
        PathScope index(ctx, PathIndex{i});
        // Static because At keeps its address. Until the id has been read, errors name the object
        // by index.
        static const std::string kNoId;
        ctx.At(path, nullptr, &kNoId, i);
        if (!j.IsObject())
            return ctx.Fail(std::string("expected an object, found ") + detail::KindName(j));
        // Read ahead of the other keys, wherever it stands in the object, so that errors in them
        // can name the object by its id. The loop below then passes over "id" without doing
        // anything.
        if (DataValue idValue = j.Find("id"); !idValue.IsMissing()) {
            auto id = ReadString(idValue, "id", ctx);
            if (!id) return id.TakeError();
            e.id = id.Value();
            PathScope scope(ctx, "id");
            if (e.id.empty()) return ctx.Fail("an id cannot be empty");
            if (e.id.find('/') != std::string::npos)
                return ctx.Fail("'/' is kept for ids inside template instances");
            // emplace does not replace an existing entry, so a false `second` means that an
            // earlier object has this id.
            if (!file->byId.emplace(e.id, static_cast<int>(i)).second)
                return ctx.Fail("duplicate id '" + e.id + "'");
        }
        ctx.At(path, nullptr, &e.id, i);
        // Held back until the loop ends, because "overrides" may be written before the "template"
        // it has to be checked against.
        DataValue overrides;
        for (auto [key, value] : j.Members()) {
            const ObjectKey which = ClassifyObjectKey(key);
            if (which == ObjectKey::Unknown) {
                auto r = UnknownKey(ctx, key,
                                    "id, name, tag, active, parent, transform, components, "
                                    "template or overrides");
                return r.TakeError();
            }
            if (which == ObjectKey::Name || which == ObjectKey::Tag) {
                // Checked here and stored as the raw value, so Build can call String() on it
                // without a test. A missing value remains the sign that the key was not given.
                auto s = ReadString(value, key, ctx);
                if (!s) return s.TakeError();
                (which == ObjectKey::Name ? e.name : e.tag) = value;
            } else if (which == ObjectKey::Parent) {
                auto s = ReadString(value, key, ctx);
                if (!s) return s.TakeError();
                parents[i] = s.Value();
                hasParent[i] = true;
            } else if (which == ObjectKey::Active) {
                auto b = ReadBool(value, key, ctx);
                if (!b) return b.TakeError();
                e.active = value;
            } else if (which == ObjectKey::Transform) {
                auto r = ReadTransform(value, e.pose, ctx);
                if (!r) return r.TakeError();
                e.hasTransform = true;
            } else if (which == ObjectKey::Components) {
                PathScope scope(ctx, "components");
                if (!value.IsArray()) return ctx.Fail("expected an array of components");
                e.components.reserve(value.Size());
                for (size_t k = 0; k < value.Size(); ++k) {
                    PathScope comp(ctx, PathIndex{k});
                    auto r = CheckComponent(value[k], k, ctx);
                    if (!r) return r.TakeError();
                    e.components.push_back(std::move(r.Value()));
                }
            } else if (which == ObjectKey::Template) {
                auto s = ReadString(value, key, ctx);
                if (!s) return s.TakeError();
                // A template that does not load fails the file that uses it, with the error
                // reported at this object's "template" key.
                auto tmpl = Assets::Load<SceneTemplate>(std::string(s.Value()));
                if (!tmpl) {
                    PathScope scope(ctx, "template");
                    return ctx.Fail(tmpl.ErrorText());
                }
                // Shared ownership keeps the template, and the file inside it, alive for as long
                // as this SceneFile refers to it.
                e.tmpl = tmpl.Value().Shared();
            } else if (which == ObjectKey::Overrides) {
                overrides = value;
            }
        }
        if (!overrides.IsMissing()) {
            if (!e.tmpl) {
                PathScope scope(ctx, "overrides");
                return ctx.Fail("overrides need a \"template\"");
            }
            auto r = CheckOverrides(overrides, *e.tmpl, ctx);
            if (!r) return r.TakeError();
            e.overrides = overrides;
        }
    }

    // Parents: same file, no cycles; a template has exactly its first object as the root.
    for (size_t i = 0; i < count; ++i) {
        SceneFile::Entry& e = file->entries[i];
        PathScope index(ctx, PathIndex{i});
        ctx.At(path, nullptr, &e.id, i);
        // Without a parent e.parent keeps its initial value; the cycle test and Build take an
        // index of 0 or more to mean that there is one.
        if (!hasParent[i]) {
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
            return ctx.Fail("dangling reference to parent id " + Quoted(parents[i]));
        // The cycle test below would catch this too, but with a less direct message.
        if (it->second == static_cast<int>(i))
            return ctx.Fail("an object cannot be its own parent");
        e.parent = it->second;
    }
    // Follows the parents up from each object. Without a cycle a chain has fewer than `count`
    // steps, so going past `count` proves that one repeats. With two objects that are each other's
    // parent, the third step exceeds 2 and fails. The cost is the sum of the depths, which is
    // small for shallow hierarchies.
    for (size_t i = 0; i < count; ++i) {
        size_t steps = 0;
        for (int p = file->entries[i].parent; p >= 0; p = file->entries[p].parent)
            if (++steps > count) {
                PathScope index(ctx, PathIndex{i});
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
    Scope scope;
    auto r = builder.Build(file, nullptr, scope);
    if (!r) {
        // Includes the objects of nested templates built before the failure, so no partly built
        // scene is left behind.
        Discard(builder.created);
        return r.TakeError();
    }
    // The move is written out because `created` is a member of the builder and a plain return
    // would copy it.
    return std::move(builder.created);
}

// Does a full build and throws the result away. This finds what Check leaves open, such as field
// values that cannot be read and overrides for a component that the target lacks. The scene id 0
// serves just for this short-lived build.
Result<void> SceneLoader::Validate(const SceneFile& file) {
    auto built = Instantiate(file, 0);
    if (!built) return built.TakeError();
    Discard(built.Value());
    return {};
}

// For objects that came from CreateUnbuilt and are still unbuilt, such as the list Instantiate
// returns.
void SceneLoader::Discard(const std::vector<SceneObject*>& objects) {
    World::Get().DiscardUnbuilt(objects);
}

}  // namespace engine
