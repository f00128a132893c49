/*
 * Turns loaded values into C++ fields, refusing what a field cannot hold with a message raised
 * through the load context. The templates in the header call these functions with a type's limits,
 * its named values or small callbacks, so the checks and wording stay here, untemplated. Scalars
 * are checked before the target is written. Arrays and records walk their children inside a path
 * scope and stop at the first failure, and a record's field readers may lead back into the same
 * functions. References are resolved through the context to an object, then to its transform or a
 * component.
 */
#include "engine/reflect/FieldCodec.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/core/SceneObject.h"
#include "engine/reflect/TypeRegistry.h"

namespace engine {

namespace detail {

// The article is part of the text because callers append it straight after "found ". A missing
// value has kind Null, so it is also reported as "null".
const char* KindName(DataValue value) {
    switch (value.Kind()) {
        case DataKind::Null:
            return "null";
        case DataKind::Bool:
            return "a boolean";
        case DataKind::Int:
            return "an integer";
        case DataKind::Float:
            return "a number";
        case DataKind::String:
            return "a string";
        case DataKind::Array:
            return "an array";
        case DataKind::Object:
            return "an object";
    }
    return "something else";
}

}  // namespace detail

using detail::KindName;

// ---- plain values -------------------------------------------------------------------------

Result<void> ReadBool(DataValue j, bool& v, LoadContext& ctx) {
    if (j.IsBool()) {
        v = j.Bool();
        return {};
    }
    // The kind is tested first because Int() expects an integer value; a 1 held as Float is
    // refused.
    if (j.IsInt() && (j.Int() == 0 || j.Int() == 1)) {
        v = j.Int() == 1;
        return {};
    }
    return ctx.Fail(std::string("expected a boolean, found ") + KindName(j));
}

namespace {

// The number as the file has it: whole numbers in full, others to a double's precision.
std::string NumberText(DataValue j) {
    if (j.IsInt()) return std::to_string(j.Int());
    const double d = j.Double();
    char buf[48];
    // Reaches past the int64 range, so 2^64 is shown as 18446744073709551616 and not in exponent
    // form.
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e20)
        std::snprintf(buf, sizeof buf, "%.0f", d);
    else
        std::snprintf(buf, sizeof buf, "%.9g", d);
    return buf;
}

// The magnitude from which a number rounds to infinity in the type whose largest value is
// `max`: a float's largest plus half its last step; a double reaches infinity only past its own.
double OverflowFrom(double max) {
    // Exact equality is enough, as the floating-point codec passes numeric_limits<R>::max()
    // unchanged. With infinity as the answer for a double, ReadNumber's finiteness test decides
    // alone.
    if (max == static_cast<double>(std::numeric_limits<float>::max()))
        return 0x1.ffffffp+127;  // 2^128 - 2^103: from here a double rounds to a float's infinity
    return std::numeric_limits<double>::infinity();
}

// Eight digits show a float's largest value as 3.4028235e+38; seven would cut it to 3.402823e+38.
std::string LimitText(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.8g", v);
    return buf;
}

}  // namespace

Result<void> ReadInteger(DataValue j, int64_t& v, int64_t lo, int64_t hi, LoadContext& ctx) {
    if (!j.IsNumber()) return ctx.Fail(std::string("expected an integer, found ") + KindName(j));
    int64_t n = 0;
    bool inRange = false;
    if (j.IsInt()) {
        n = j.Int();
        inRange = n >= lo && n <= hi;
    } else {
        const double d = j.Double();
        // A fraction such as 2.5 gets the short message. Infinity and NaN skip this test, fail the
        // range comparison below, and end in the message that names the limits.
        if (std::isfinite(d) && d != std::floor(d))
            return ctx.Fail("expected an integer, found " + NumberText(j));
        // Converted only inside the 64-bit range (2^63 is the first double past it).
        if (d >= -9223372036854775808.0 && d < 9223372036854775808.0) {
            // Exact, since d is whole and in range: 1e3 held as Float becomes 1000. The cast would
            // be undefined outside the int64 range.
            n = static_cast<int64_t>(d);
            inRange = n >= lo && n <= hi;
        }
    }
    if (!inRange)
        return ctx.Fail("expected an integer from " + std::to_string(lo) + " to " +
                        std::to_string(hi) + ", found " + NumberText(j));
    v = n;
    return {};
}

Result<void> ReadEnumNumber(DataValue j, int64_t& v, const int64_t* values, size_t count,
                            LoadContext& ctx) {
    // Stricter than ReadInteger: a whole number held as Float is refused too.
    if (!j.IsInt())
        return ctx.Fail(std::string("expected an enumeration number, found ") + KindName(j));
    const int64_t n = j.Int();
    for (size_t i = 0; i < count; ++i)
        if (values[i] == n) {
            v = n;
            return {};
        }
    // Built on failure alone. With the values 0, 1 and 2, reading 7 gives "expected one of 0, 1,
    // 2, found 7".
    std::string names;
    for (size_t i = 0; i < count; ++i) names += (i ? ", " : "") + std::to_string(values[i]);
    return ctx.Fail("expected one of " + names + ", found " + std::to_string(n));
}

Result<void> ReadNumber(DataValue j, double& v, double max, LoadContext& ctx) {
    if (!j.IsNumber()) return ctx.Fail(std::string("expected a number, found ") + KindName(j));
    const double d = j.Double();
    if (!std::isfinite(d) || !(std::fabs(d) < OverflowFrom(max)))
        return ctx.Fail("expected a number from " + LimitText(-max) + " to " + LimitText(max) +
                        ", found " + NumberText(j));
    // Still a double; the codec narrows it afterwards, which the test above keeps from giving
    // infinity.
    v = d;
    return {};
}

Result<void> ReadString(DataValue j, std::string& v, LoadContext& ctx) {
    if (j.IsNull()) {
        v.clear();
        return {};
    }
    if (!j.IsString()) return ctx.Fail(std::string("expected a string, found ") + KindName(j));
    v = j.String();
    return {};
}

Result<void> ReadAssetPath(DataValue j, std::string& path, LoadContext& ctx) {
    if (j.IsNull()) {
        path.clear();
        return {};
    }
    if (!j.IsString()) return ctx.Fail("expected an asset path");
    path = j.String();
    return {};
}

Result<void> ReadFloats(DataValue j, float* out, size_t minCount, size_t maxCount,
                        LoadContext& ctx) {
    float read[4] = {};  // all or nothing: a refused value leaves `out` as it was
    // The last test protects the local buffer whatever maxCount a caller passes.
    if (!j.IsArray() || j.Size() < minCount || j.Size() > maxCount || j.Size() > std::size(read)) {
        std::string want = minCount == maxCount
                               ? std::to_string(minCount)
                               : std::to_string(minCount) + " to " + std::to_string(maxCount);
        return ctx.Fail("expected an array of " + want + " numbers");
    }
    const size_t n = j.Size();
    const double max = std::numeric_limits<float>::max();
    for (size_t i = 0; i < n; ++i) {
        DataValue e = j[i];
        // Double() expects a number, so any other kind gets a placeholder 0 and is caught by the
        // IsNumber() test below.
        double d = e.IsNumber() ? e.Double() : 0;
        if (!e.IsNumber() || !std::isfinite(d) || !(std::fabs(d) < OverflowFrom(max))) {
            PathScope scope(ctx, PathIndex{i});  // the place only for the message
            // Called for its message: the condition above is the opposite of what ReadNumber
            // accepts, so this call fails. Keep the two tests in step, or a value refused here
            // could pass there and be stored.
            auto r = ReadNumber(e, d, max, ctx);
            if (!r) return r;
        }
        read[i] = static_cast<float>(d);
    }
    // Copies just the n numbers present. Slots past n keep what the caller put there, which is how
    // the optional z and alpha get their defaults.
    std::copy(read, read + n, out);
    return {};
}

Result<void> FieldCodec<Vector2>::Read(DataValue j, Vector2& v, LoadContext& ctx) {
    // Writes through &v.x as an array, so the type's members must stay consecutive floats in file
    // order. The other tuple codecs below depend on the same layout.
    return ReadFloats(j, &v.x, 2, 2, ctx);
}

Result<void> FieldCodec<Vector3>::Read(DataValue j, Vector3& v, LoadContext& ctx) {
    // Set before the read because [x, y] fills two floats and would leave an old z in place.
    v.z = 0;
    return ReadFloats(j, &v.x, 2, 3, ctx);
}

Result<void> FieldCodec<Vector4>::Read(DataValue j, Vector4& v, LoadContext& ctx) {
    return ReadFloats(j, &v.x, 4, 4, ctx);
}

Result<void> FieldCodec<Rect>::Read(DataValue j, Rect& v, LoadContext& ctx) {
    return ReadFloats(j, &v.x, 4, 4, ctx);
}

Result<void> FieldCodec<Color>::Read(DataValue j, Color& v, LoadContext& ctx) {
    if (j.IsString()) {
        // sscanf needs a terminated string, which a string_view does not promise.
        const std::string s(j.String());
        unsigned r = 0, g = 0, b = 0, a = 255;
        // The length picks the form; without it "#RRGGBBAA" would match the three-pair pattern and
        // lose its alpha. "#FF8000" gives 255, 128, 0 with a left at 255, so the colour is (1,
        // 0.502, 0, 1).
        bool ok =
            (s.size() == 7 && std::sscanf(s.c_str(), "#%02x%02x%02x", &r, &g, &b) == 3) ||
            (s.size() == 9 && std::sscanf(s.c_str(), "#%02x%02x%02x%02x", &r, &g, &b, &a) == 4);
        if (!ok) return ctx.Fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
        v = {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
        return {};
    }
    // Opaque unless the array has a fourth number.
    v.a = 1;
    return ReadFloats(j, &v.r, 3, 4, ctx);
}

Result<void> FieldCodec<Quaternion>::Read(DataValue j, Quaternion& v, LoadContext& ctx) {
    float f[4] = {0, 0, 0, 1};
    auto r = ReadFloats(j, f, 3, 4, ctx);
    if (!r) return r;
    // The count decides the meaning: [0, 90, 0] is taken as angles, [0, 0, 0, 1] as the four
    // components, stored as they are.
    if (j.Size() == 3)
        v = Quaternion::Euler({f[0], f[1], f[2]});
    else
        v = {f[0], f[1], f[2], f[3]};
    return {};
}

// ---- arrays -----------------------------------------------------------------------------------

Result<void> detail::ReadArray(DataValue j, void* list, const ArrayAccess& access,
                               LoadContext& ctx) {
    if (j.IsNull()) {
        access.resize(list, 0);
        return {};
    }
    if (!j.IsArray()) return ctx.Fail(std::string("expected an array, found ") + KindName(j));
    size_t n = j.Size();
    // Sized first, since access.read writes into an existing element by index. A failure midway
    // leaves the list partly filled; the vector codec passes a local list and moves it into the
    // field on success.
    access.resize(list, n);
    for (size_t i = 0; i < n; ++i) {
        PathScope scope(ctx, PathIndex{i});
        auto r = access.read(list, i, j[i], ctx);
        if (!r) return r;
    }
    return {};
}

// ---- references -------------------------------------------------------------------------------

namespace detail {

Result<SceneObject*> ReadObjectRef(DataValue j, LoadContext& ctx, std::string* componentType) {
    // Null is a successful read of no object, unlike an id that does not resolve, which fails
    // below.
    if (j.IsNull()) return static_cast<SceneObject*>(nullptr);
    // Looking up before the IsObject() test is fine: Find() gives a missing value for anything but
    // an object.
    DataValue ref = j.Find("ref");
    if (!j.IsObject() || !ref.IsString())
        return ctx.Fail(std::string("expected a reference {\"ref\": \"<id>\"}, found ") +
                        KindName(j));
    // A misspelt "component" would otherwise go unnoticed, and ReadComponentRef would pick the
    // first fitting component instead.
    for (auto [key, value] : j.Members())
        if (key != "ref" && key != "component")
            return ctx.Fail("unknown key '" + std::string(key) + "' in a reference");
    std::string_view id = ref.String();
    SceneObject* o = ctx.ResolveObject(id);
    if (!o) return ctx.Fail("dangling reference to object id '" + std::string(id) + "'");
    if (componentType) {
        // Cleared so that an empty name tells the caller that the reference named no component.
        componentType->clear();
        if (DataValue c = j.Find("component"); !c.IsMissing()) {
            if (!c.IsString()) return ctx.Fail("\"component\" must be a type name");
            *componentType = c.String();
        }
    }
    return o;
}

Result<Component*> FindComponentByName(SceneObject& object, const std::string& typeName,
                                       LoadContext& ctx, const TypeInfo** info) {
    auto& registry = TypeRegistry::Get();
    const TypeInfo* wanted = registry.Find(typeName);
    if (!wanted) return ctx.Fail("unknown component type '" + typeName + "'");
    // Filled before the search, so the caller has the type even when the object lacks the
    // component.
    if (info) *info = wanted;
    // The transform is taken from its own accessor and not looked for in Components(). Its type
    // must still be registered, as the lookup above comes first.
    if (typeName == "Transform") return static_cast<Component*>(&object.Transform());
    // A type without a fromComponent function matches nothing here and ends in the failure below.
    for (auto& c : object.Components())
        if (wanted->fromComponent && wanted->fromComponent(c.get())) return c.get();
    return ctx.Fail("object '" + object.Name() + "' has no " + typeName + " component");
}

Result<Transform*> ReadTransformRef(DataValue j, LoadContext& ctx) {
    std::string componentType;
    auto o = ReadObjectRef(j, ctx, &componentType);
    if (!o) return o.TakeError();
    return o.Value() ? &o.Value()->Transform() : static_cast<Transform*>(nullptr);
}

Result<Component*> ReadComponentRef(DataValue j, LoadContext& ctx,
                                    bool (*isFieldType)(Component& component)) {
    std::string componentType;
    auto obj = ReadObjectRef(j, ctx, &componentType);
    if (!obj) return obj.TakeError();
    if (!obj.Value()) return static_cast<Component*>(nullptr);
    SceneObject& o = *obj.Value();
    if (!componentType.empty()) {
        auto c = FindComponentByName(o, componentType, ctx);
        if (!c) return c.TakeError();
        // The named component exists, but may be of a type the field cannot hold. The Ref codec
        // passes a dynamic_cast test as isFieldType and repeats the cast on the result.
        if (!isFieldType(*c.Value()))
            return ctx.Fail("component '" + componentType + "' on object '" + o.Name() +
                            "' is not of the field's type");
        return c.Value();
    }
    // With no name given, the order of Components() decides between several that fit.
    for (auto& c : o.Components())
        if (isFieldType(*c)) return c.get();
    return ctx.Fail("object '" + o.Name() + "' has no component of the field's type");
}

// ---- reflected records ------------------------------------------------------------------------

Result<void> ReadRecord(DataValue j, void* object, const TypeInfo& info, LoadContext& ctx) {
    // Fields whose keys are absent keep the values `object` already has. Members are read in the
    // document's order, not the order of declaration, and a failure leaves the earlier ones
    // written. `object` must really be of the type `info` describes, as the field readers get it
    // as a bare pointer.
    if (!j.IsObject()) return ctx.Fail(std::string("expected an object, found ") + KindName(j));
    for (auto [key, value] : j.Members()) {
        // Opened before the lookup so that an unknown key is reported at its own path.
        PathScope scope(ctx, key);
        const FieldInfo* field = info.FindField(key);
        if (!field) return ctx.Fail("unknown field '" + std::string(key) + "' of " + info.name);
        auto r = field->read(object, value, ctx);
        if (!r) return r;
    }
    return {};
}

}  // namespace detail

}  // namespace engine
