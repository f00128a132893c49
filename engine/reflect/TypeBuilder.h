// TypeBuilder<T>: how a type describes itself, once, in its static Describe():
//
//   void Door::Describe(engine::TypeBuilder<Door>& type) {
//       type.Field("OpenSeconds", &Door::OpenSeconds);
//       type.Method("Open", &Door::Open);
//   }
//
// Field types are those with a FieldCodec (engine/reflect/FieldCodec.h).
#pragma once
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/reflect/FieldCodec.h"
#include "engine/reflect/TypeBuilderFwd.h"
#include "engine/reflect/TypeInfo.h"

namespace engine {

// ---- bindable methods -------------------------------------------------------------

namespace detail {
// The kind of constant that BindCall will accept for a parameter of type A. bool is tested before
// the integers because it counts as an integral type too. Whatever matches nothing else is taken
// as a reference to a component.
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

// Turns a call's argument into the parameter's type without ever failing: what does not convert
// becomes the type's default value. For an int parameter, true gives 1, 2.7f gives 2 and a string
// gives 0.
template <class A>
std::remove_cvref_t<A> ArgFrom(const MethodArg& arg) {
    using D = std::remove_cvref_t<A>;
    if constexpr (std::is_same_v<D, bool> || std::is_arithmetic_v<D>) {
        if (auto* b = std::get_if<bool>(&arg)) return static_cast<D>(*b);
        if (auto* i = std::get_if<int>(&arg)) return static_cast<D>(*i);
        if (auto* f = std::get_if<float>(&arg)) {
            // bool stays out of the clamping: any float but 0 is true, while clamping would turn
            // -1 into false.
            if constexpr (std::is_integral_v<D> && !std::is_same_v<D, bool>) {
                // Converting past the range is undefined: the nearest end instead, NaN as 0.
                using Limits = std::numeric_limits<D>;
                // NaN compares false with both ends, so without this line it would reach the cast.
                if (*f != *f) return D{};
                if (*f <= static_cast<float>(Limits::min())) return Limits::min();
                // The largest int, 2147483647, becomes 2147483648 as a float. With > instead of >=
                // that very value would pass and overflow in the cast.
                if (*f >= static_cast<float>(Limits::max())) return Limits::max();
            }
            return static_cast<D>(*f);
        }
        return D{};
    } else if constexpr (std::is_enum_v<D>) {
        // A float or bool is not converted for an enum; it gives the enumerator with value 0, if
        // there is one.
        if (auto* i = std::get_if<int>(&arg)) return static_cast<D>(*i);
        return D{};
    } else if constexpr (std::is_same_v<D, std::string>) {
        if (auto* s = std::get_if<std::string>(&arg)) return *s;
        return D{};
    } else if constexpr (std::is_same_v<D, Ref<SceneObject>>) {
        if (auto* o = std::get_if<Ref<SceneObject>>(&arg)) return *o;
        // A component stands for the object that owns it; an unset reference stays unset.
        if (auto* c = std::get_if<Ref<Component>>(&arg))
            return *c ? Ref<SceneObject>(c->Get()->Owner()) : Ref<SceneObject>();
        return D{};
    } else {
        // Ref<SomeComponent>
        using Target = std::remove_pointer_t<decltype(std::declval<D>().Get())>;
        // A component of another type gives a null reference through dynamic_cast. An object is
        // searched for its component of the wanted type.
        if (auto* c = std::get_if<Ref<Component>>(&arg)) return D(dynamic_cast<Target*>(c->Get()));
        if (auto* o = std::get_if<Ref<SceneObject>>(&arg))
            return *o ? D(o->Get()->template GetComponent<Target>()) : D();
        return D{};
    }
}

// The reverse of ArgFrom, for a value that an event passes on. MethodArg has a single integer and
// a single floating type, so wider numbers are narrowed to int and float. The last branch takes a
// reference to any component and stores it as Ref<Component>; ArgFrom casts it back down.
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

namespace detail {
// Later declarations of the same name replace earlier ones.
void ReplaceField(TypeInfo& info, FieldInfo field);
void ReplaceMethod(TypeInfo& info, MethodInfo method);
}  // namespace detail

// Fills a TypeInfo that it refers to but does not own. Member pointers are wrapped in functions
// that take void* and cast it straight to T*, so callers must pass the address of the T itself,
// not that of a base. As a later name replaces an earlier one, Base() belongs before the type's
// own declarations; called after them, it would put the base's versions back.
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
        // The codec writes directly into the member, which may belong to a base class C of T.
        field.read = [member](void* object, DataValue value, LoadContext& ctx) {
            T* self = static_cast<T*>(object);
            return FieldCodec<F>::Read(value, self->*member, ctx);
        };
        detail::ReplaceField(m_info, std::move(field));
        return *this;
    }
    // A field whose value must also pass `check` (engine/reflect/FieldChecks.h): a value
    // that fails it refuses the load, naming what was expected.
    template <class F, class C, class Check>
    requires std::is_base_of_v<C, T> && std::is_invocable_r_v<std::string, const Check&, const F&>
        TypeBuilder& Field(std::string name, F C::*member, Check check) {
        // Registers the plain reader first and then wraps it. Names are unique in the list, so the
        // loop changes exactly that one entry.
        Field(name, member);
        for (FieldInfo& field : m_info.fields) {
            if (field.name != name) continue;
            field.read = [read = std::move(field.read), member, check](
                             void* object, const auto& value, LoadContext& ctx) -> Result<void> {
                // The check sees the converted value, not the raw data, so it runs after the read.
                // On a failure the member already holds the refused value. An empty string from
                // `check` means the value is good.
                auto r = read(object, value, ctx);
                if (!r) return r;
                std::string expected = check(static_cast<const T*>(object)->*member);
                if (!expected.empty()) return ctx.Fail(expected);
                return {};
            };
        }
        return *this;
    }

    // A method that event lists and CallLater can call by name.
    template <class C>
    requires std::is_base_of_v<C, T> TypeBuilder& Method(std::string name, void (C::*method)()) {
        // `arg` stays None, so BindCall refuses a constant for this method, while a value that
        // comes from the event is ignored.
        MethodInfo m;
        m.name = std::move(name);
        m.invoke = [method](void* object, const MethodArg&) {
            (static_cast<T*>(object)->*method)();
        };
        detail::ReplaceMethod(m_info, std::move(m));
        return *this;
    }
    template <class C, class A>
    requires std::is_base_of_v<C, T> TypeBuilder& Method(std::string name, void (C::*method)(A)) {
        MethodInfo m;
        m.name = std::move(name);
        m.arg = detail::ArgKindOf<A>();
        // ArgFrom returns a plain value, which lives until the call ends; a parameter such as
        // const std::string& can bind to it.
        m.invoke = [method](void* object, const MethodArg& arg) {
            (static_cast<T*>(object)->*method)(detail::ArgFrom<A>(arg));
        };
        detail::ReplaceMethod(m_info, std::move(m));
        return *this;
    }

    // Takes over the fields and methods of a described base class.
    template <class B>
    requires std::is_base_of_v<B, T> && Describable<B> TypeBuilder& Base() {
        // Describes B now if nothing has asked for it yet.
        const TypeInfo& base = TypeInfoOf<B>();
        for (const FieldInfo& f : base.fields) {
            FieldInfo copy = f;
            // The base's reader expects the address of a B, which can differ from that of the T
            // when there are several bases. Going through T* lets the compiler adjust it; passing
            // `object` on unchanged could write to the wrong place.
            copy.read = [read = f.read](void* object, DataValue value, LoadContext& ctx) {
                return read(static_cast<B*>(static_cast<T*>(object)), value, ctx);
            };
            detail::ReplaceField(m_info, std::move(copy));
        }
        for (const MethodInfo& m : base.methods) {
            MethodInfo copy = m;
            // The same address adjustment as for the fields.
            copy.invoke = [invoke = m.invoke](void* object, const MethodArg& arg) {
                invoke(static_cast<B*>(static_cast<T*>(object)), arg);
            };
            detail::ReplaceMethod(m_info, std::move(copy));
        }
        return *this;
    }

    TypeInfo& Info() { return m_info; }

private:
    TypeInfo& m_info;
};

// Built on the first call and shared afterwards. Describe() must not ask for the TypeInfo of its
// own type, since that would re-enter the initialisation of the static. A type without Describe()
// gets just its type and name, and the name is the compiler's spelling. The component functions
// are left unset here.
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
