// Run-time description of a reflected type: its fields (read from scene data) and its
// bindable methods (called by name from event lists and CallLater).
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <variant>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Result.h"
#include "engine/reflect/DataValue.h"

namespace engine {

class Component;
class SceneObject;
class LoadContext;

enum class ArgKind { None, Bool, Int, Float, String, Object, Component };

// The argument of a bound call: a constant from scene data, or the event's own value.
using MethodArg =
    std::variant<std::monostate, bool, int, float, std::string, Ref<SceneObject>, Ref<Component>>;

struct FieldInfo {
    std::string name;
    std::function<Result<void>(void* object, DataValue value, LoadContext& ctx)> read;
};

struct MethodInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::string argComponentType;  // for ArgKind::Component: the C++ type's registered name, if any
    std::function<void(void* object, const MethodArg& arg)> invoke;
};

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    bool isComponent = false;
    std::function<std::unique_ptr<Component>()> create;  // components only
    std::function<void*(Component*)> fromComponent;      // components only
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;

    const FieldInfo* FindField(std::string_view n) const {
        for (auto& f : fields)
            if (f.name == n) return &f;
        return nullptr;
    }
    const MethodInfo* FindMethod(std::string_view n) const {
        for (auto& m : methods)
            if (m.name == n) return &m;
        return nullptr;
    }
};

}  // namespace engine
