// TypeBuilder<T>: how a type describes itself, once, in its static Describe():
//
//   void Door::Describe(engine::TypeBuilder<Door>& type) {
//       type.Field("OpenSeconds", &Door::OpenSeconds);
//       type.Method("Open", &Door::Open);
//   }
//
// FieldCodec<F> reads (and, for plain data, writes) one field type from scene JSON.
#pragma once
#include <concepts>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/LoadContext.h"
#include "engine/reflect/TypeBuilderFwd.h"
#include "engine/reflect/TypeInfo.h"

namespace engine {

template <class F, class Enable = void>
struct FieldCodec;  // specialised per field type

template <class T>
concept Describable = requires(TypeBuilder<T>& b) {
    T::Describe(b);
};

template <class T>
const TypeInfo& TypeInfoOf();

template <class F>
concept ReadableField = requires(const Json& j, F& v, LoadContext& c) {
    { FieldCodec<F>::Read(j, v, c) } -> std::same_as<Result<void>>;
};
template <class F>
concept WritableField = requires(const F& v) {
    { FieldCodec<F>::Write(v) } -> std::same_as<Json>;
};

namespace detail {
const char* JsonTypeName(const Json& j);
}

// ---- plain values -------------------------------------------------------------

template <>
struct FieldCodec<bool> {
    static Result<void> Read(const Json& j, bool& v, LoadContext& ctx) {
        if (j.is_boolean()) {
            v = j.get<bool>();
            return {};
        }
        if (j.is_number_integer() && (j.get<int64_t>() == 0 || j.get<int64_t>() == 1)) {
            v = j.get<int64_t>() == 1;
            return {};
        }
        return ctx.Fail(std::string("expected a boolean, found ") + detail::JsonTypeName(j));
    }
    static Json Write(const bool& v) { return v; }
};

template <class I>
struct FieldCodec<I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>>> {
    static Result<void> Read(const Json& j, I& v, LoadContext& ctx) {
        if (j.is_number_integer()) {
            v = static_cast<I>(j.get<int64_t>());
            return {};
        }
        if (j.is_number_float() &&
            j.get<double>() == static_cast<double>(static_cast<int64_t>(j.get<double>()))) {
            v = static_cast<I>(j.get<double>());
            return {};
        }
        return ctx.Fail(std::string("expected an integer, found ") + detail::JsonTypeName(j));
    }
    static Json Write(const I& v) { return v; }
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static Result<void> Read(const Json& j, E& v, LoadContext& ctx) {
        if (!j.is_number_integer())
            return ctx.Fail(std::string("expected an enumeration number, found ") +
                            detail::JsonTypeName(j));
        v = static_cast<E>(j.get<int64_t>());
        return {};
    }
    static Json Write(const E& v) { return static_cast<int64_t>(v); }
};

template <class R>
struct FieldCodec<R, std::enable_if_t<std::is_floating_point_v<R>>> {
    static Result<void> Read(const Json& j, R& v, LoadContext& ctx) {
        if (!j.is_number())
            return ctx.Fail(std::string("expected a number, found ") + detail::JsonTypeName(j));
        v = j.get<R>();
        return {};
    }
    static Json Write(const R& v) { return v; }
};

template <>
struct FieldCodec<std::string> {
    static Result<void> Read(const Json& j, std::string& v, LoadContext& ctx) {
        if (j.is_null()) {
            v.clear();
            return {};
        }
        if (!j.is_string())
            return ctx.Fail(std::string("expected a string, found ") + detail::JsonTypeName(j));
        v = j.get<std::string>();
        return {};
    }
    static Json Write(const std::string& v) { return v; }
};

// Fixed-size float tuples: [x, y], [x, y, z], [r, g, b(, a)].
Result<void> ReadFloats(const Json& j, float* out, size_t minCount, size_t maxCount,
                        LoadContext& ctx);

template <>
struct FieldCodec<Vector2> {
    static Result<void> Read(const Json& j, Vector2& v, LoadContext& ctx) {
        return ReadFloats(j, &v.x, 2, 2, ctx);
    }
    static Json Write(const Vector2& v) { return Json::array({v.x, v.y}); }
};
template <>
struct FieldCodec<Vector3> {
    static Result<void> Read(const Json& j, Vector3& v, LoadContext& ctx) {
        v.z = 0;
        return ReadFloats(j, &v.x, 2, 3, ctx);
    }
    static Json Write(const Vector3& v) { return Json::array({v.x, v.y, v.z}); }
};
template <>
struct FieldCodec<Vector4> {
    static Result<void> Read(const Json& j, Vector4& v, LoadContext& ctx) {
        return ReadFloats(j, &v.x, 4, 4, ctx);
    }
    static Json Write(const Vector4& v) { return Json::array({v.x, v.y, v.z, v.w}); }
};
template <>
struct FieldCodec<Rect> {
    static Result<void> Read(const Json& j, Rect& v, LoadContext& ctx) {
        return ReadFloats(j, &v.x, 4, 4, ctx);
    }
    static Json Write(const Rect& v) { return Json::array({v.x, v.y, v.width, v.height}); }
};
// Colour: [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
template <>
struct FieldCodec<Color> {
    static Result<void> Read(const Json& j, Color& v, LoadContext& ctx);
    static Json Write(const Color& v) { return Json::array({v.r, v.g, v.b, v.a}); }
};
// Rotation: [x, y, z] Euler degrees, or [x, y, z, w].
template <>
struct FieldCodec<Quaternion> {
    static Result<void> Read(const Json& j, Quaternion& v, LoadContext& ctx);
    static Json Write(const Quaternion& v) { return Json::array({v.x, v.y, v.z, v.w}); }
};

template <class E>
struct FieldCodec<std::vector<E>> {
    static Result<void> Read(const Json& j, std::vector<E>& v, LoadContext& ctx) {
        if (j.is_null()) {
            v.clear();
            return {};
        }
        if (!j.is_array())
            return ctx.Fail(std::string("expected an array, found ") + detail::JsonTypeName(j));
        std::vector<E> out(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            PathScope scope(ctx, "[" + std::to_string(i) + "]");
            auto r = FieldCodec<E>::Read(j[i], out[i], ctx);
            if (!r) return r;
        }
        v = std::move(out);
        return {};
    }
    static Json Write(const std::vector<E>& v) requires WritableField<E> {
        Json out = Json::array();
        for (auto& e : v) out.push_back(FieldCodec<E>::Write(e));
        return out;
    }
};

// ---- references -----------------------------------------------------------------

namespace detail {
// {"ref": "<id>"} or {"ref": "<id>", "component": "Type"}; null for none.
Result<SceneObject*> ReadObjectRef(const Json& j, LoadContext& ctx, std::string* componentType);
Result<Component*> FindComponentByName(SceneObject& object, const std::string& typeName,
                                       LoadContext& ctx);
}  // namespace detail

template <class T>
struct FieldCodec<Ref<T>> {
    static Result<void> Read(const Json& j, Ref<T>& v, LoadContext& ctx) {
        std::string componentType;
        auto obj = detail::ReadObjectRef(j, ctx, &componentType);
        if (!obj) return obj.TakeError();
        if (!obj.Value()) {
            v.Reset();
            return {};
        }
        SceneObject& o = *obj.Value();
        if constexpr (std::is_same_v<T, SceneObject>) {
            v = Ref<SceneObject>(o);
        } else if constexpr (std::is_same_v<T, Transform>) {
            v = Ref<Transform>(o.Transform());
        } else {
            T* target = nullptr;
            if (!componentType.empty()) {
                auto c = detail::FindComponentByName(o, componentType, ctx);
                if (!c) return c.TakeError();
                target = dynamic_cast<T*>(c.Value());
                if (!target)
                    return ctx.Fail("component '" + componentType + "' on object '" + o.Name() +
                                    "' is not of the field's type");
            } else {
                target = o.GetComponent<T>();
                if (!target)
                    return ctx.Fail("object '" + o.Name() +
                                    "' has no component of the field's type");
            }
            v = Ref<T>(target);
        }
        return {};
    }
};

// ---- reflected records ------------------------------------------------------------

template <class T>
struct FieldCodec<T, std::enable_if_t<Describable<T> && !std::is_base_of_v<Component, T>>> {
    static Result<void> Read(const Json& j, T& v, LoadContext& ctx) {
        if (!j.is_object())
            return ctx.Fail(std::string("expected an object, found ") + detail::JsonTypeName(j));
        const TypeInfo& info = TypeInfoOf<T>();
        for (auto it = j.begin(); it != j.end(); ++it) {
            PathScope scope(ctx, it.key());
            const FieldInfo* field = info.FindField(it.key());
            if (!field) return ctx.Fail("unknown field '" + it.key() + "' of " + info.name);
            auto r = field->read(&v, it.value(), ctx);
            if (!r) return r;
        }
        return {};
    }
    static Json Write(const T& v) {
        const TypeInfo& info = TypeInfoOf<T>();
        Json out = Json::object();
        for (auto& field : info.fields)
            if (field.write) out[field.name] = field.write(&v);
        return out;
    }
};

// ---- bindable methods -------------------------------------------------------------

namespace detail {
template <class A>
constexpr ArgKind ArgKindOf() {
    using D = std::remove_cvref_t<A>;
    if constexpr (std::is_same_v<D, bool>)
        return ArgKind::Bool;
    else if constexpr (std::is_integral_v<D> || std::is_enum_v<D>)
        return ArgKind::Int;
    else if constexpr (std::is_floating_point_v<D>)
        return ArgKind::Float;
    else if constexpr (std::is_same_v<D, std::string>)
        return ArgKind::String;
    else if constexpr (std::is_same_v<D, Ref<SceneObject>>)
        return ArgKind::Object;
    else
        return ArgKind::Component;
}

template <class A>
std::remove_cvref_t<A> ArgFrom(const MethodArg& arg) {
    using D = std::remove_cvref_t<A>;
    if constexpr (std::is_same_v<D, bool> || std::is_arithmetic_v<D>) {
        if (auto* b = std::get_if<bool>(&arg)) return static_cast<D>(*b);
        if (auto* i = std::get_if<int>(&arg)) return static_cast<D>(*i);
        if (auto* f = std::get_if<float>(&arg)) return static_cast<D>(*f);
        return D{};
    } else if constexpr (std::is_enum_v<D>) {
        if (auto* i = std::get_if<int>(&arg)) return static_cast<D>(*i);
        return D{};
    } else if constexpr (std::is_same_v<D, std::string>) {
        if (auto* s = std::get_if<std::string>(&arg)) return *s;
        return D{};
    } else if constexpr (std::is_same_v<D, Ref<SceneObject>>) {
        if (auto* o = std::get_if<Ref<SceneObject>>(&arg)) return *o;
        if (auto* c = std::get_if<Ref<Component>>(&arg))
            return *c ? Ref<SceneObject>(c->Get()->Owner()) : Ref<SceneObject>();
        return D{};
    } else {
        // Ref<SomeComponent>
        using Target = std::remove_pointer_t<decltype(std::declval<D>().Get())>;
        if (auto* c = std::get_if<Ref<Component>>(&arg)) return D(dynamic_cast<Target*>(c->Get()));
        if (auto* o = std::get_if<Ref<SceneObject>>(&arg))
            return *o ? D(o->Get()->template GetComponent<Target>()) : D();
        return D{};
    }
}

template <class A>
MethodArg ToMethodArg(const A& value) {
    using D = std::remove_cvref_t<A>;
    if constexpr (std::is_same_v<D, bool>)
        return value;
    else if constexpr (std::is_integral_v<D> || std::is_enum_v<D>)
        return static_cast<int>(value);
    else if constexpr (std::is_floating_point_v<D>)
        return static_cast<float>(value);
    else if constexpr (std::is_same_v<D, std::string>)
        return value;
    else if constexpr (std::is_convertible_v<D, std::string>)
        return std::string(value);
    else if constexpr (std::is_same_v<D, Ref<SceneObject>>)
        return value;
    else
        return Ref<Component>(value.Get());
}
}  // namespace detail

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : m_info(info) {}

    // A serialised field. Later declarations of the same name replace earlier ones.
    template <class F, class C>
    requires std::is_base_of_v<C, T> && ReadableField<F> TypeBuilder& Field(std::string name,
                                                                            F C::*member) {
        FieldInfo field;
        field.name = name;
        field.read = [member](void* object, const Json& value, LoadContext& ctx) {
            T* self = static_cast<T*>(object);
            return FieldCodec<F>::Read(value, self->*member, ctx);
        };
        if constexpr (WritableField<F>) {
            field.write = [member](const void* object) {
                const T* self = static_cast<const T*>(object);
                return FieldCodec<F>::Write(self->*member);
            };
        }
        Replace(m_info.fields, std::move(field));
        return *this;
    }

    // A method that event lists and CallLater can call by name.
    template <class C>
    requires std::is_base_of_v<C, T> TypeBuilder& Method(std::string name, void (C::*method)()) {
        MethodInfo m;
        m.name = std::move(name);
        m.invoke = [method](void* object, const MethodArg&) {
            (static_cast<T*>(object)->*method)();
        };
        Replace(m_info.methods, std::move(m));
        return *this;
    }
    template <class C, class A>
    requires std::is_base_of_v<C, T> TypeBuilder& Method(std::string name, void (C::*method)(A)) {
        MethodInfo m;
        m.name = std::move(name);
        m.arg = detail::ArgKindOf<A>();
        m.invoke = [method](void* object, const MethodArg& arg) {
            (static_cast<T*>(object)->*method)(detail::ArgFrom<A>(arg));
        };
        Replace(m_info.methods, std::move(m));
        return *this;
    }

    // Takes over the fields and methods of a described base class.
    template <class B>
    requires std::is_base_of_v<B, T> && Describable<B> TypeBuilder& Base() {
        const TypeInfo& base = TypeInfoOf<B>();
        for (const FieldInfo& f : base.fields) {
            FieldInfo copy = f;
            copy.read = [read = f.read](void* object, const Json& value, LoadContext& ctx) {
                return read(static_cast<B*>(static_cast<T*>(object)), value, ctx);
            };
            if (f.write)
                copy.write = [write = f.write](const void* object) {
                    return write(static_cast<const B*>(static_cast<const T*>(object)));
                };
            Replace(m_info.fields, std::move(copy));
        }
        for (const MethodInfo& m : base.methods) {
            MethodInfo copy = m;
            copy.invoke = [invoke = m.invoke](void* object, const MethodArg& arg) {
                invoke(static_cast<B*>(static_cast<T*>(object)), arg);
            };
            Replace(m_info.methods, std::move(copy));
        }
        return *this;
    }

    TypeInfo& Info() { return m_info; }

private:
    template <class E>
    static void Replace(std::vector<E>& list, E item) {
        for (auto& e : list)
            if (e.name == item.name) {
                e = std::move(item);
                return;
            }
        list.push_back(std::move(item));
    }
    TypeInfo& m_info;
};

// The description of T, built on first use from T::Describe.
template <class T>
const TypeInfo& TypeInfoOf() {
    static const TypeInfo info = [] {
        TypeInfo i;
        i.type = typeid(T);
        i.name = typeid(T).name();
        if constexpr (Describable<T>) {
            TypeBuilder<T> builder(i);
            T::Describe(builder);
        }
        return i;
    }();
    return info;
}

}  // namespace engine
