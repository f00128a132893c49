// FieldCodec<F>: reads one field type from loaded data into a C++ value, or fails with the
// loader's message ("FILE, object 'ID', at $.PATH: what was expected"). The work is done by
// the functions in FieldCodec.cpp; the templates here only convert.
#pragma once
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Result.h"
#include "engine/reflect/DataValue.h"
#include "engine/reflect/EnumValues.h"
#include "engine/reflect/FieldCodecFwd.h"
#include "engine/reflect/LoadContext.h"
#include "engine/reflect/TypeBuilderFwd.h"

namespace engine {

class Component;
class SceneObject;
class Transform;
struct TypeInfo;

template <class T>
concept Describable = requires(TypeBuilder<T>& b) {
    T::Describe(b);
};

// The description of T, built on first use from T::Describe (TypeBuilder.h).
template <class T>
const TypeInfo& TypeInfoOf();

template <class F>
concept ReadableField = requires(DataValue j, F& v, LoadContext& c) {
    { FieldCodec<F>::Read(j, v, c) } -> std::same_as<Result<void>>;
};

// ---- plain values -------------------------------------------------------------------------

// A boolean, or the integers 0 and 1.
Result<void> ReadBool(DataValue j, bool& v, LoadContext& ctx);
// An integer from lo to hi, or a floating-point number with no fraction in that range.
Result<void> ReadInteger(DataValue j, int64_t& v, int64_t lo, int64_t hi, LoadContext& ctx);
// An enumeration stored as its number, one of the `count` values at `values`.
Result<void> ReadEnumNumber(DataValue j, int64_t& v, const int64_t* values, size_t count,
                            LoadContext& ctx);
// A number that a floating-point field whose type's largest value is `max` (a float's or a
// double's) holds as a finite value: 3.4028235e38 rounds to a float, 3.4028236e38 does not.
Result<void> ReadNumber(DataValue j, double& v, double max, LoadContext& ctx);
// A string; null reads as empty.
Result<void> ReadString(DataValue j, std::string& v, LoadContext& ctx);
// A content-relative asset path; null or "" reads as empty (no asset).
Result<void> ReadAssetPath(DataValue j, std::string& path, LoadContext& ctx);
// Fixed-size float tuples of up to 4: [x, y], [x, y, z], [r, g, b(, a)]; each a finite float.
Result<void> ReadFloats(DataValue j, float* out, size_t minCount, size_t maxCount,
                        LoadContext& ctx);

template <>
struct FieldCodec<bool> {
    static Result<void> Read(DataValue j, bool& v, LoadContext& ctx) { return ReadBool(j, v, ctx); }
};

// Any width up to 64 bits; unsigned 64-bit fields hold up to the largest signed value.
template <class I>
struct FieldCodec<I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>>> {
    static Result<void> Read(DataValue j, I& v, LoadContext& ctx) {
        using Limits = std::numeric_limits<I>;
        static_assert(Limits::digits <= 64, "integer fields are at most 64 bits");
        constexpr int64_t lo = std::is_signed_v<I> ? static_cast<int64_t>(Limits::min()) : 0;
        constexpr int64_t hi =
            static_cast<uint64_t>(Limits::max()) > static_cast<uint64_t>(INT64_MAX)
                ? INT64_MAX
                : static_cast<int64_t>(Limits::max());
        int64_t n = 0;
        auto r = ReadInteger(j, n, lo, hi, ctx);
        if (r) v = static_cast<I>(n);
        return r;
    }
};

// Only the values the enumeration names.
template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static Result<void> Read(DataValue j, E& v, LoadContext& ctx) {
        const auto& values = detail::kEnumValues<E>;
        int64_t n = 0;
        auto r = ReadEnumNumber(j, n, values.data(), values.size(), ctx);
        if (r) v = static_cast<E>(n);
        return r;
    }
};

// A number the type holds as a finite value (1e39 is refused for a float, not made infinite).
template <class R>
struct FieldCodec<R, std::enable_if_t<std::is_floating_point_v<R>>> {
    static Result<void> Read(DataValue j, R& v, LoadContext& ctx) {
        double d = 0;
        auto r = ReadNumber(j, d, static_cast<double>(std::numeric_limits<R>::max()), ctx);
        if (r) v = static_cast<R>(d);
        return r;
    }
};

template <>
struct FieldCodec<std::string> {
    static Result<void> Read(DataValue j, std::string& v, LoadContext& ctx) {
        return ReadString(j, v, ctx);
    }
};

template <>
struct FieldCodec<Vector2> {
    static Result<void> Read(DataValue j, Vector2& v, LoadContext& ctx);
};
// [x, y] keeps z = 0.
template <>
struct FieldCodec<Vector3> {
    static Result<void> Read(DataValue j, Vector3& v, LoadContext& ctx);
};
template <>
struct FieldCodec<Vector4> {
    static Result<void> Read(DataValue j, Vector4& v, LoadContext& ctx);
};
// [x, y, width, height]
template <>
struct FieldCodec<Rect> {
    static Result<void> Read(DataValue j, Rect& v, LoadContext& ctx);
};
// Colour: [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
template <>
struct FieldCodec<Color> {
    static Result<void> Read(DataValue j, Color& v, LoadContext& ctx);
};
// Rotation: [x, y, z] Euler degrees, or [x, y, z, w].
template <>
struct FieldCodec<Quaternion> {
    static Result<void> Read(DataValue j, Quaternion& v, LoadContext& ctx);
};

// ---- arrays -----------------------------------------------------------------------------------

namespace detail {
struct ArrayAccess {
    void (*resize)(void* list, size_t count);
    Result<void> (*read)(void* list, size_t index, DataValue value, LoadContext& ctx);
};
// Null reads as no elements; anything but an array fails. Each element is read in its own
// path scope ("[3]").
Result<void> ReadArray(DataValue j, void* list, const ArrayAccess& access, LoadContext& ctx);
}  // namespace detail

template <class E>
struct FieldCodec<std::vector<E>> {
    static Result<void> Read(DataValue j, std::vector<E>& v, LoadContext& ctx) {
        static constexpr detail::ArrayAccess kAccess{
            [](void* list, size_t count) { static_cast<std::vector<E>*>(list)->resize(count); },
            [](void* list, size_t index, DataValue value, LoadContext& c) {
                return FieldCodec<E>::Read(value, (*static_cast<std::vector<E>*>(list))[index], c);
            }};
        std::vector<E> out;
        auto r = detail::ReadArray(j, &out, kAccess, ctx);
        if (r) v = std::move(out);
        return r;
    }
};

// ---- references -------------------------------------------------------------------------------

namespace detail {
// {"ref": "<id>"} or {"ref": "<id>", "component": "Type"}; null for none.
Result<SceneObject*> ReadObjectRef(DataValue j, LoadContext& ctx, std::string* componentType);
Result<Component*> FindComponentByName(SceneObject& object, const std::string& typeName,
                                       LoadContext& ctx, const TypeInfo** info = nullptr);
// The referenced object's transform; nullptr for null.
Result<Transform*> ReadTransformRef(DataValue j, LoadContext& ctx);
// The component named by "component", which must satisfy `isFieldType`, or else the object's
// first component that does; nullptr for null.
Result<Component*> ReadComponentRef(DataValue j, LoadContext& ctx,
                                    bool (*isFieldType)(Component& component));
}  // namespace detail

template <class T>
struct FieldCodec<Ref<T>> {
    static Result<void> Read(DataValue j, Ref<T>& v, LoadContext& ctx) {
        if constexpr (std::is_same_v<T, SceneObject>) {
            std::string componentType;
            auto o = detail::ReadObjectRef(j, ctx, &componentType);
            if (!o) return o.TakeError();
            v = Ref<T>(o.Value());
        } else if constexpr (std::is_same_v<T, Transform>) {
            auto t = detail::ReadTransformRef(j, ctx);
            if (!t) return t.TakeError();
            v = Ref<T>(t.Value());
        } else {
            auto c = detail::ReadComponentRef(j, ctx, [](Component& component) {
                return dynamic_cast<T*>(&component) != nullptr;
            });
            if (!c) return c.TakeError();
            v = Ref<T>(c.Value() ? dynamic_cast<T*>(c.Value()) : nullptr);
        }
        return {};
    }
};

// ---- reflected records ------------------------------------------------------------------------

namespace detail {
// An object whose keys are fields of `info`, read into `object`.
Result<void> ReadRecord(DataValue j, void* object, const TypeInfo& info, LoadContext& ctx);
}  // namespace detail

template <class T>
struct FieldCodec<T, std::enable_if_t<Describable<T> && !std::is_base_of_v<Component, T>>> {
    static Result<void> Read(DataValue j, T& v, LoadContext& ctx) {
        return detail::ReadRecord(j, &v, TypeInfoOf<T>(), ctx);
    }
};

}  // namespace engine
