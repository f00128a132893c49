// TypeRegistry: the component types that scene data may name, by name.
// engine/EngineTypes.cpp and game/GameTypes.cpp list them all.
#pragma once
#include <map>
#include <string>
#include <typeindex>
#include <unordered_map>

#include "engine/core/Behaviour.h"
#include "engine/core/EventList.h"
#include "engine/core/MethodDirectory.h"
#include "engine/reflect/TypeBuilder.h"

namespace engine {

class TypeRegistry {
public:
    static TypeRegistry& Get();

    // A component type that scene data creates by `name`.
    template <class T>
    requires std::is_base_of_v<Component, T> && std::is_default_constructible_v<T>
    void Add(const std::string& name) {
        TypeInfo info = TypeInfoOf<T>();
        info.name = name;
        info.isComponent = true;
        info.create = [] {
            auto* component = new T();
            if constexpr (std::is_base_of_v<Behaviour, T>) Behaviour::NoteFrameCalls(*component);
            return std::unique_ptr<Component>(component);
        };
        info.fromComponent = [](Component* c) -> void* { return dynamic_cast<T*>(c); };
        AddInfo(std::move(info));
    }
    // A reflected record, named for messages and lookups.
    template <class T>
    void AddRecord(const std::string& name) {
        TypeInfo info = TypeInfoOf<T>();
        info.name = name;
        AddInfo(std::move(info));
    }

    const TypeInfo* Find(std::string_view name) const;
    const TypeInfo* Find(std::type_index type) const;
    const TypeInfo* FindFor(const Component& component) const;
    // Built-in methods of scene objects themselves ("SetActive").
    const TypeInfo& SceneObjectInfo() const;
    bool Contains(std::string_view name) const { return Find(name) != nullptr; }
    std::vector<std::string> Names() const;

    // Calls a registered method on a component; false (and a log line) when it has none.
    bool Invoke(Component& target, const std::string& method, const MethodArg& arg = {}) const;

    TypeRegistry(const TypeRegistry&) = delete;
    TypeRegistry& operator=(const TypeRegistry&) = delete;
    ~TypeRegistry();

private:
    friend class Runtime;

    // Core's view of the registry: type names and CallLater's calls by name.
    class CoreDirectory final : public MethodDirectory {
    public:
        explicit CoreDirectory(const TypeRegistry& registry) : m_registry(registry) {}
        const std::string& TypeNameOf(const Component& component) const override;
        bool HasMethod(const Component& component, const std::string& method) const override;
        bool Invoke(Component& target, const std::string& method) const override;

    private:
        const TypeRegistry& m_registry;
    };

    TypeRegistry();
    void AddInfo(TypeInfo info);

    std::map<std::string, TypeInfo, std::less<>> m_byName;
    std::unordered_map<std::type_index, std::string> m_nameByType;
    TypeInfo m_sceneObjectInfo;
    CoreDirectory m_coreDirectory{*this};
};

// Registers every engine component type (engine/EngineTypes.cpp).
void RegisterEngineTypes(TypeRegistry& registry);

namespace detail {
// One configured call of an event list: resolves target and method, or says why not.
struct BoundCall {
    std::function<void(const MethodArg& dynamicArg)> call;
    ArgKind arg = ArgKind::None;
    bool hasConstant = false;
};
Result<BoundCall> BindCall(DataValue entry, LoadContext& ctx);
}  // namespace detail

// [{ "target": {"ref": "id", "component": "Type"}, "method": "Name", "arg": value }, ...]
// Without "component" the target is the object itself ("SetActive").
// Without "arg" a one-argument method receives the event's own value.
template <class... Args>
struct FieldCodec<EventList<Args...>> {
    static Result<void> Read(DataValue j, EventList<Args...>& list, LoadContext& ctx) {
        list.ClearPersistentCalls();
        if (j.IsNull()) return {};
        if (!j.IsArray()) return ctx.Fail("expected an array of calls");
        for (size_t i = 0; i < j.Size(); ++i) {
            PathScope scope(ctx, PathIndex{i});
            auto bound = detail::BindCall(j[i], ctx);
            if (!bound) return bound.TakeError();
            detail::BoundCall call = std::move(bound.Value());
            if (call.hasConstant || call.arg == ArgKind::None) {
                list.AddPersistentCall([c = std::move(call.call)](Args...) { c(MethodArg{}); });
            } else if constexpr (sizeof...(Args) == 1) {
                list.AddPersistentCall(
                    [c = std::move(call.call)](Args... a) { c(detail::ToMethodArg(a...)); });
            } else {
                return ctx.Fail("the method takes an argument; give one with \"arg\"");
            }
        }
        return {};
    }
};

}  // namespace engine
