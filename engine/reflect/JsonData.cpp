/*
 * Lets DataValue read nlohmann::json nodes in place, and copies a view back into such a node.
 * JsonValue pairs a node's address with one shared, stateless JsonFormat, whose methods cast the
 * address back and read the node. Kind decides which getter fits: the getters themselves do not
 * test the type first, and the library throws when it cannot convert. ToJson goes the other way
 * through DataValue's own interface, so it works for any format behind the view.
 */
#include "engine/reflect/JsonData.h"

#include <cstdint>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

namespace {

const Json& J(const void* node) {
    return *static_cast<const Json*>(node);
}

using ObjectIt = Json::object_t::const_iterator;
// MemberBegin builds the iterator in the cursor's raw bytes and nothing destroys it, so it must
// fit, be aligned, and need neither a copy constructor nor a destructor to run.
static_assert(sizeof(ObjectIt) <= sizeof(DataFormat::Cursor) &&
                  alignof(ObjectIt) <= alignof(DataFormat::Cursor) &&
                  std::is_trivially_copyable_v<ObjectIt> &&
                  std::is_trivially_destructible_v<ObjectIt>,
              "a member cursor holds an object iterator");

// Valid only after MemberBegin has put an iterator in these bytes; launder is needed because the
// storage was declared as another type.
ObjectIt& It(DataFormat::Cursor& c) {
    return *std::launder(reinterpret_cast<ObjectIt*>(c.bytes));
}
const ObjectIt& It(const DataFormat::Cursor& c) {
    return *std::launder(reinterpret_cast<const ObjectIt*>(c.bytes));
}

class JsonFormat final : public DataFormat {
public:
    DataKind Kind(const void* node) const override {
        switch (J(node).type()) {
            case Json::value_t::boolean:
                return DataKind::Bool;
            case Json::value_t::number_integer:
                return DataKind::Int;
            // 9223372036854775807 is an Int; 9223372036854775808 is a Float, and BigUnsigned still
            // gives it exactly.
            case Json::value_t::number_unsigned:
                // Int() is 64-bit signed: a larger number is read as the number it is, not wrapped.
                return J(node).get<uint64_t>() <= static_cast<uint64_t>(INT64_MAX)
                           ? DataKind::Int
                           : DataKind::Float;
            case Json::value_t::number_float:
                return DataKind::Float;
            case Json::value_t::string:
                return DataKind::String;
            case Json::value_t::array:
                return DataKind::Array;
            case Json::value_t::object:
                return DataKind::Object;
            // Null itself, but also binary and discarded values, which JsonTypeName therefore
            // tells apart before it asks for the kind.
            default:
                return DataKind::Null;
        }
    }
    bool Bool(const void* node) const override { return J(node).get<bool>(); }
    int64_t Int(const void* node) const override { return J(node).get<int64_t>(); }
    double Double(const void* node) const override { return J(node).get<double>(); }
    // The view points into the node's own string, so it ends when that string changes or dies.
    std::string_view String(const void* node) const override {
        return J(node).get_ref<const std::string&>();
    }
    // True just for the integers that Kind calls Float; otherwise `value` is left untouched.
    bool BigUnsigned(const void* node, uint64_t& value) const override {
        const Json& j = J(node);
        if (!j.is_number_unsigned() || j.get<uint64_t>() <= static_cast<uint64_t>(INT64_MAX))
            return false;
        value = j.get<uint64_t>();
        return true;
    }
    // The library gives a scalar the size 1, hence the test: here it counts as having no elements.
    size_t Size(const void* node) const override {
        const Json& j = J(node);
        return j.is_array() || j.is_object() ? j.size() : 0;
    }
    // The library's const operator[] does not check the index, so it is checked first.
    const void* Element(const void* node, size_t index) const override {
        const Json& j = J(node);
        return j.is_array() && index < j.size() ? &j[index] : nullptr;
    }
    const void* Member(const void* node, std::string_view key) const override {
        const Json& j = J(node);
        if (!j.is_object()) return nullptr;
        auto it = j.find(key);
        return it == j.end() ? nullptr : &*it;
    }
    void MemberBegin(const void* node, Cursor& cursor) const override {
        new (cursor.bytes) ObjectIt(J(node).get_ref<const Json::object_t&>().begin());
    }
    bool MemberAtEnd(const void* node, const Cursor& cursor) const override {
        return It(cursor) == J(node).get_ref<const Json::object_t&>().end();
    }
    void MemberNext(Cursor& cursor) const override { ++It(cursor); }
    std::string_view MemberKey(const Cursor& cursor) const override { return It(cursor)->first; }
    const void* MemberValue(const Cursor& cursor) const override { return &It(cursor)->second; }
};

const JsonFormat kJsonFormat;

}  // namespace

DataValue JsonValue(const Json& json) {
    return DataValue(&json, &kJsonFormat);
}

Json ToJson(DataValue value) {
    switch (value.Kind()) {
        case DataKind::Bool:
            return value.Bool();
        case DataKind::Int:
            return value.Int();
        case DataKind::Float: {
            uint64_t u = 0;
            // Asked before Double(), which would round: a double holds 53 bits, so
            // 9223372036854775809 would lose its last digit.
            if (value.BigUnsigned(u)) return u;
            return value.Double();
        }
        case DataKind::String:
            return std::string(value.String());
        case DataKind::Array: {
            // Started as an array so that an empty one is written as [] and not as null; the
            // object case does the same.
            Json out = Json::array();
            for (size_t i = 0; i < value.Size(); ++i) out.push_back(ToJson(value[i]));
            return out;
        }
        case DataKind::Object: {
            Json out = Json::object();
            for (auto [key, member] : value.Members()) out[std::string(key)] = ToJson(member);
            return out;
        }
        default:
            return nullptr;
    }
}

namespace detail {

const char* JsonTypeName(const Json& json) {
    switch (json.type()) {
        case Json::value_t::binary:
        case Json::value_t::discarded:
            return "something else";
        default:
            return KindName(JsonValue(json));
    }
}

}  // namespace detail

}  // namespace engine
