#include "engine/reflect/TypeRegistry.h"

#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace engine {

namespace detail {

const char* JsonTypeName(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return "a boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
            return "an integer";
        case Json::value_t::number_float:
            return "a number";
        case Json::value_t::string:
            return "a string";
        case Json::value_t::array:
            return "an array";
        case Json::value_t::object:
            return "an object";
        default:
            return "something else";
    }
}

Result<SceneObject*> ReadObjectRef(const Json& j, LoadContext& ctx, std::string* componentType) {
    if (j.is_null()) return static_cast<SceneObject*>(nullptr);
    if (!j.is_object() || !j.contains("ref") || !j["ref"].is_string())
        return ctx.Fail(std::string("expected a reference {\"ref\": \"<id>\"}, found ") +
                        JsonTypeName(j));
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "ref" && it.key() != "component")
            return ctx.Fail("unknown key '" + it.key() + "' in a reference");
    std::string id = j["ref"].get<std::string>();
    SceneObject* o = ctx.ResolveObject(id);
    if (!o) return ctx.Fail("dangling reference to object id '" + id + "'");
    if (componentType) {
        componentType->clear();
        if (j.contains("component")) {
            if (!j["component"].is_string()) return ctx.Fail("\"component\" must be a type name");
            *componentType = j["component"].get<std::string>();
        }
    }
    return o;
}

Result<Component*> FindComponentByName(SceneObject& object, const std::string& typeName,
                                       LoadContext& ctx) {
    auto& registry = TypeRegistry::Get();
    const TypeInfo* wanted = registry.Find(typeName);
    if (!wanted) return ctx.Fail("unknown component type '" + typeName + "'");
    if (typeName == "Transform") return static_cast<Component*>(&object.Transform());
    for (auto& c : object.Components())
        if (wanted->fromComponent && wanted->fromComponent(c.get())) return c.get();
    return ctx.Fail("object '" + object.Name() + "' has no " + typeName + " component");
}

namespace {
Result<MethodArg> ReadConstant(const Json& j, ArgKind kind, LoadContext& ctx) {
    PathScope scope(ctx, "arg");
    switch (kind) {
        case ArgKind::None:
            return ctx.Fail("the method takes no argument");
        case ArgKind::Bool: {
            bool v = false;
            auto r = FieldCodec<bool>::Read(j, v, ctx);
            if (!r) return r.TakeError();
            return MethodArg{v};
        }
        case ArgKind::Int: {
            int v = 0;
            auto r = FieldCodec<int>::Read(j, v, ctx);
            if (!r) return r.TakeError();
            return MethodArg{v};
        }
        case ArgKind::Float: {
            float v = 0;
            auto r = FieldCodec<float>::Read(j, v, ctx);
            if (!r) return r.TakeError();
            return MethodArg{v};
        }
        case ArgKind::String: {
            std::string v;
            auto r = FieldCodec<std::string>::Read(j, v, ctx);
            if (!r) return r.TakeError();
            return MethodArg{v};
        }
        case ArgKind::Object: {
            auto o = ReadObjectRef(j, ctx, nullptr);
            if (!o) return o.TakeError();
            return MethodArg{Ref<SceneObject>(o.Value())};
        }
        case ArgKind::Component: {
            std::string type;
            auto o = ReadObjectRef(j, ctx, &type);
            if (!o) return o.TakeError();
            if (!o.Value()) return MethodArg{Ref<Component>()};
            if (type.empty()) {
                auto& comps = o.Value()->Components();
                // The first component after the transform, when no type is named.
                return MethodArg{
                    Ref<Component>(comps.size() > 1 ? comps[1].get() : comps[0].get())};
            }
            auto c = FindComponentByName(*o.Value(), type, ctx);
            if (!c) return c.TakeError();
            return MethodArg{Ref<Component>(c.Value())};
        }
    }
    return ctx.Fail("unsupported argument");
}
}  // namespace

Result<BoundCall> BindCall(const Json& entry, LoadContext& ctx) {
    if (!entry.is_object()) return ctx.Fail("expected a call {\"target\", \"method\"}");
    for (auto it = entry.begin(); it != entry.end(); ++it)
        if (it.key() != "target" && it.key() != "method" && it.key() != "arg")
            return ctx.Fail("unknown key '" + it.key() + "' in a call");
    if (!entry.contains("method") || !entry["method"].is_string()) {
        PathScope scope(ctx, "method");
        return ctx.Fail("expected a method name");
    }
    std::string methodName = entry["method"].get<std::string>();
    std::string componentType;
    Result<SceneObject*> target = static_cast<SceneObject*>(nullptr);
    {
        PathScope scope(ctx, "target");
        if (!entry.contains("target")) return ctx.Fail("a call needs a target");
        target = ReadObjectRef(entry["target"], ctx, &componentType);
        if (!target) return target.TakeError();
        if (!target.Value()) return ctx.Fail("a call needs a target");
    }
    SceneObject& object = *target.Value();
    auto& registry = TypeRegistry::Get();

    BoundCall bound;
    const MethodInfo* method = nullptr;
    std::function<void*()> self;
    if (componentType.empty()) {
        method = registry.SceneObjectInfo().FindMethod(methodName);
        if (!method) {
            PathScope scope(ctx, "method");
            return ctx.Fail("unknown method '" + methodName + "' of a scene object");
        }
        Ref<SceneObject> ref(object);
        self = [ref]() -> void* { return ref.Get(); };
    } else {
        PathScope scope(ctx, "target");
        auto c = FindComponentByName(object, componentType, ctx);
        if (!c) return c.TakeError();
        const TypeInfo* info = registry.Find(componentType);
        method = info->FindMethod(methodName);
        if (!method) {
            ctx.PopPath();
            ctx.PushPath("method");
            return ctx.Fail("unknown method '" + methodName + "' of " + componentType);
        }
        Ref<Component> ref(c.Value());
        auto from = info->fromComponent;
        self = [ref, from]() -> void* { return ref ? from(ref.Get()) : nullptr; };
    }
    bound.arg = method->arg;
    MethodArg constant;
    if (entry.contains("arg")) {
        auto value = ReadConstant(entry["arg"], method->arg, ctx);
        if (!value) return value.TakeError();
        constant = value.Value();
        bound.hasConstant = true;
    }
    bound.call = [self, invoke = method->invoke, constant,
                  hasConstant = bound.hasConstant](const MethodArg& dynamicArg) {
        void* target = self();
        if (!target) return;  // the target was destroyed since the scene loaded
        invoke(target, hasConstant ? constant : dynamicArg);
    };
    return bound;
}

}  // namespace detail

Result<void> ReadFloats(const Json& j, float* out, size_t minCount, size_t maxCount,
                        LoadContext& ctx) {
    if (!j.is_array() || j.size() < minCount || j.size() > maxCount) {
        std::string want = minCount == maxCount
                               ? std::to_string(minCount)
                               : std::to_string(minCount) + " to " + std::to_string(maxCount);
        return ctx.Fail("expected an array of " + want + " numbers");
    }
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) {
            PathScope scope(ctx, "[" + std::to_string(i) + "]");
            return ctx.Fail("expected a number");
        }
        out[i] = j[i].get<float>();
    }
    return {};
}

Result<void> FieldCodec<Color>::Read(const Json& j, Color& v, LoadContext& ctx) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        unsigned r = 0, g = 0, b = 0, a = 255;
        bool ok =
            (s.size() == 7 && std::sscanf(s.c_str(), "#%02x%02x%02x", &r, &g, &b) == 3) ||
            (s.size() == 9 && std::sscanf(s.c_str(), "#%02x%02x%02x%02x", &r, &g, &b, &a) == 4);
        if (!ok) return ctx.Fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
        v = {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
        return {};
    }
    v.a = 1;
    return ReadFloats(j, &v.r, 3, 4, ctx);
}

Result<void> FieldCodec<Quaternion>::Read(const Json& j, Quaternion& v, LoadContext& ctx) {
    float f[4] = {0, 0, 0, 1};
    auto r = ReadFloats(j, f, 3, 4, ctx);
    if (!r) return r;
    if (j.size() == 3)
        v = Quaternion::Euler({f[0], f[1], f[2]});
    else
        v = {f[0], f[1], f[2], f[3]};
    return {};
}

TypeRegistry& TypeRegistry::Get() {
    return Runtime::Get<TypeRegistry>();
}

TypeRegistry::TypeRegistry() {
    m_sceneObjectInfo.name = "SceneObject";
    MethodInfo setActive;
    setActive.name = "SetActive";
    setActive.arg = ArgKind::Bool;
    setActive.invoke = [](void* o, const MethodArg& arg) {
        static_cast<SceneObject*>(o)->SetActive(detail::ArgFrom<bool>(arg));
    };
    m_sceneObjectInfo.methods.push_back(setActive);
    TypeInfo transform;
    transform.name = "Transform";
    transform.type = typeid(Transform);
    transform.isComponent = true;
    transform.fromComponent = [](Component* c) -> void* { return dynamic_cast<Transform*>(c); };
    AddInfo(std::move(transform));
    MethodDirectory::Install(&m_coreDirectory);
}

TypeRegistry::~TypeRegistry() {
    MethodDirectory::Uninstall(&m_coreDirectory);
}

const std::string& TypeRegistry::CoreDirectory::TypeNameOf(const Component& component) const {
    static const std::string none;
    const TypeInfo* info = m_registry.FindFor(component);
    return info ? info->name : none;
}

bool TypeRegistry::CoreDirectory::HasMethod(const Component& component,
                                            const std::string& method) const {
    const TypeInfo* info = m_registry.FindFor(component);
    return info && info->FindMethod(method);
}

bool TypeRegistry::CoreDirectory::Invoke(Component& target, const std::string& method) const {
    return m_registry.Invoke(target, method);
}

void TypeRegistry::AddInfo(TypeInfo info) {
    m_nameByType[info.type] = info.name;
    std::string name = info.name;
    m_byName[name] = std::move(info);
}

const TypeInfo* TypeRegistry::Find(const std::string& name) const {
    auto it = m_byName.find(name);
    return it == m_byName.end() ? nullptr : &it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
    auto it = m_nameByType.find(type);
    return it == m_nameByType.end() ? nullptr : Find(it->second);
}

const TypeInfo* TypeRegistry::FindFor(const Component& component) const {
    return Find(std::type_index(typeid(component)));
}

const TypeInfo& TypeRegistry::SceneObjectInfo() const {
    return m_sceneObjectInfo;
}

std::vector<std::string> TypeRegistry::Names() const {
    std::vector<std::string> out;
    for (auto& [name, info] : m_byName)
        if (info.isComponent) out.push_back(name);
    return out;
}

bool TypeRegistry::Invoke(Component& target, const std::string& method,
                          const MethodArg& arg) const {
    const TypeInfo* info = FindFor(target);
    const MethodInfo* m = info ? info->FindMethod(method) : nullptr;
    if (!m) {
        Log::Error("no method '" + method + "' on " +
                   (info ? info->name : std::string("an unregistered type")));
        return false;
    }
    m->invoke(info->fromComponent(&target), arg);
    return true;
}

}  // namespace engine
