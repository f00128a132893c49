/*
 * Stores type descriptions and turns calls written in scene data into functions that can run
 * later. BindCall finds the target and the method while loading, when an error can still name its
 * JSON path, and returns a closure that needs no further lookup. The registry finds a description
 * by name, or by C++ type through a second map that leads to the name. Its constructor describes
 * SceneObject and Transform and installs the core directory, which answers by asking the registry;
 * the destructor takes the directory out again.
 */
#include "engine/reflect/TypeRegistry.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace engine {

namespace detail {

namespace {
// Reads "arg" as the type the method's parameter has, whatever the data looks like; the codec for
// that type reports a mismatch. The errors are taken out and returned anew because each codec's
// Result has another type than this one.
Result<MethodArg> ReadConstant(DataValue j, ArgKind kind, LoadContext& ctx) {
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
            // A reference to no object is a valid argument and becomes an empty one, unlike a
            // call's target, which must exist.
            if (!o.Value()) return MethodArg{Ref<Component>()};
            if (type.empty()) {
                // With [Transform, Door] this picks Door, with [Transform] alone the transform. It
                // relies on an object having at least one component.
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

// Checks the whole entry before it builds anything, so a call that binds has a known target, a
// known method and a constant of the right type.
Result<BoundCall> BindCall(DataValue entry, LoadContext& ctx) {
    if (!entry.IsObject()) return ctx.Fail("expected a call {\"target\", \"method\"}");
    // Refusing unknown keys catches misspellings: "args" would otherwise bind a call without its
    // constant.
    for (auto [key, value] : entry.Members())
        if (key != "target" && key != "method" && key != "arg")
            return ctx.Fail("unknown key '" + std::string(key) + "' in a call");
    // A missing key and a value that is not a string end in the same message.
    DataValue methodValue = entry.Find("method");
    if (!methodValue.IsString()) {
        PathScope scope(ctx, "method");
        return ctx.Fail("expected a method name");
    }
    std::string methodName(methodValue.String());
    std::string componentType;
    // Declared outside the block because it is used after it; the block itself takes "target" off
    // the path before later errors are reported.
    Result<SceneObject*> target = static_cast<SceneObject*>(nullptr);
    {
        PathScope scope(ctx, "target");
        DataValue targetValue = entry.Find("target");
        if (targetValue.IsMissing()) return ctx.Fail("a call needs a target");
        // componentType stays empty when the target is the object itself, and that decides below
        // where the method is looked up.
        target = ReadObjectRef(targetValue, ctx, &componentType);
        if (!target) return target.TakeError();
        if (!target.Value()) return ctx.Fail("a call needs a target");
    }
    SceneObject& object = *target.Value();
    auto& registry = TypeRegistry::Get();

    BoundCall bound;
    const MethodInfo* method = nullptr;
    // The call's target, held weakly: the object itself, or one of its components.
    struct Target {
        Ref<SceneObject> object;
        Ref<Component> component;
        std::function<void*(Component*)> from;
        // Gives the address that `invoke` expects, or null once the target is gone. An empty
        // `from` marks an object target. For a component, `from` converts to the registered type,
        // whose address may differ from that of its Component part.
        void* operator()() const {
            if (!from) return object.Get();
            return component ? from(component.Get()) : nullptr;
        }
    } self;
    if (componentType.empty()) {
        method = registry.SceneObjectInfo().FindMethod(methodName);
        if (!method) {
            PathScope scope(ctx, "method");
            return ctx.Fail("unknown method '" + methodName + "' of a scene object");
        }
        self.object = Ref<SceneObject>(object);
    } else {
        PathScope scope(ctx, "target");
        const TypeInfo* info = nullptr;
        auto c = FindComponentByName(object, componentType, ctx, &info);
        if (!c) return c.TakeError();
        method = info->FindMethod(methodName);
        if (!method) {
            // The fault lies in "method", so the scope's "target" is swapped for it. One part goes
            // and one comes, so the scope's destructor still pops the right number.
            ctx.PopPath();
            ctx.PushPath("method");
            return ctx.Fail("unknown method '" + methodName + "' of " + componentType);
        }
        self.component = Ref<Component>(c.Value());
        self.from = info->fromComponent;
    }
    bound.arg = method->arg;
    MethodArg constant;
    // A constant takes the place of the event's own value: with "arg": true, an event that passes
    // 5 still calls the method with true. Without "arg" the event's value goes through.
    if (DataValue arg = entry.Find("arg"); !arg.IsMissing()) {
        auto value = ReadConstant(arg, method->arg, ctx);
        if (!value) return value.TakeError();
        constant = value.Value();
        bound.hasConstant = true;
    }
    // Captures copies, including `invoke`, so the closure holds no pointer into the entry or the
    // registry's description.
    bound.call = [self, invoke = method->invoke, constant,
                  hasConstant = bound.hasConstant](const MethodArg& dynamicArg) {
        void* target = self();
        if (!target) return;  // the target was destroyed since the scene loaded
        invoke(target, hasConstant ? constant : dynamicArg);
    };
    return bound;
}

}  // namespace detail

namespace detail {

namespace {
// Overwrites in place, so a redeclared item keeps its position: A, B, then A again gives the new
// A, then B. This also keeps names unique in the list.
template <class E>
void Replace(std::vector<E>& list, E item) {
    for (auto& e : list)
        if (e.name == item.name) {
            e = std::move(item);
            return;
        }
    list.push_back(std::move(item));
}
}  // namespace

void ReplaceField(TypeInfo& info, FieldInfo field) {
    Replace(info.fields, std::move(field));
}

void ReplaceMethod(TypeInfo& info, MethodInfo method) {
    Replace(info.methods, std::move(method));
}

}  // namespace detail

TypeRegistry& TypeRegistry::Get() {
    return Runtime::Get<TypeRegistry>();
}

TypeRegistry::TypeRegistry() {
    // Held apart from the types by name, so Find and Names do not see it unless it is added there
    // as well.
    m_sceneObjectInfo.name = "SceneObject";
    MethodInfo setActive;
    setActive.name = "SetActive";
    setActive.arg = ArgKind::Bool;
    setActive.invoke = [](void* o, const MethodArg& arg) {
        // An argument without a value reads as false here, which switches the object off.
        static_cast<SceneObject*>(o)->SetActive(detail::ArgFrom<bool>(arg));
    };
    m_sceneObjectInfo.methods.push_back(setActive);
    TypeInfo transform;
    transform.name = "Transform";
    transform.type = typeid(Transform);
    transform.isComponent = true;
    // Null when the component is not a Transform.
    transform.fromComponent = [](Component* c) -> void* { return dynamic_cast<Transform*>(c); };
    AddInfo(std::move(transform));
    // Comes last, when the descriptions it serves are in place. The directory is passed by
    // address, so the destructor must uninstall it before the member dies.
    MethodDirectory::Install(&m_coreDirectory);
}

TypeRegistry::~TypeRegistry() {
    MethodDirectory::Uninstall(&m_coreDirectory);
}

const std::string& TypeRegistry::CoreDirectory::TypeNameOf(const Component& component) const {
    // The function returns a reference, so the empty name for unregistered types needs a string
    // that outlives the call.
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

// Adding a name again replaces its description. m_nameByType holds just the name, so a lookup by
// type then reaches the new description too.
void TypeRegistry::AddInfo(TypeInfo info) {
    m_nameByType[info.type] = info.name;
    std::string name = info.name;
    m_byName[name] = std::move(info);
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
    auto it = m_byName.find(name);
    return it == m_byName.end() ? nullptr : &it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
    auto it = m_nameByType.find(type);
    return it == m_nameByType.end() ? nullptr : Find(it->second);
}

const TypeInfo* TypeRegistry::FindFor(const Component& component) const {
    // typeid of a reference gives the object's actual class. A class derived from a registered one
    // is therefore not found unless it is registered itself.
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

// Reports an unknown type or method in the log and returns false; true means that the method was
// called.
bool TypeRegistry::Invoke(Component& target, const std::string& method,
                          const MethodArg& arg) const {
    const TypeInfo* info = FindFor(target);
    const MethodInfo* m = info ? info->FindMethod(method) : nullptr;
    if (!m) {
        Log::Error("no method '" + method + "' on " +
                   (info ? info->name : std::string("an unregistered type")));
        return false;
    }
    // fromComponent must be set for each added type that has methods: calling an empty
    // std::function throws.
    m->invoke(info->fromComponent(&target), arg);
    return true;
}

}  // namespace engine
