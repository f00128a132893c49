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
static_assert(sizeof(ObjectIt) <= sizeof(DataFormat::Cursor) &&
                  alignof(ObjectIt) <= alignof(DataFormat::Cursor) &&
                  std::is_trivially_copyable_v<ObjectIt> &&
                  std::is_trivially_destructible_v<ObjectIt>,
              "a member cursor holds an object iterator");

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
            default:
                return DataKind::Null;
        }
    }
    bool Bool(const void* node) const override { return J(node).get<bool>(); }
    int64_t Int(const void* node) const override { return J(node).get<int64_t>(); }
    double Double(const void* node) const override { return J(node).get<double>(); }
    const std::string& String(const void* node) const override {
        return J(node).get_ref<const std::string&>();
    }
    size_t Size(const void* node) const override {
        const Json& j = J(node);
        return j.is_array() || j.is_object() ? j.size() : 0;
    }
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
    const std::string& MemberKey(const Cursor& cursor) const override { return It(cursor)->first; }
    const void* MemberValue(const Cursor& cursor) const override { return &It(cursor)->second; }
};

const JsonFormat kJsonFormat;

// Follows a parse to the place where it fails, for the JSON path of the error: only run on
// text that did not parse, so a good file is read once.
class PathAtError final : public nlohmann::json_sax<Json> {
public:
    std::string path;

    bool null() override { return Value(); }
    bool boolean(bool) override { return Value(); }
    bool number_integer(number_integer_t) override { return Value(); }
    bool number_unsigned(number_unsigned_t) override { return Value(); }
    bool number_float(number_float_t, const string_t&) override { return Value(); }
    bool string(string_t&) override { return Value(); }
    bool binary(binary_t&) override { return Value(); }
    bool start_object(std::size_t) override { return Open(false); }
    bool key(string_t& key) override {
        m_open.back().key = key;
        return true;
    }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t) override { return Open(true); }
    bool end_array() override { return Close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        path = "$";
        for (const Level& level : m_open)
            if (level.isArray)
                path += "[" + std::to_string(level.index) + "]";
            else if (!level.key.empty())
                path += "." + level.key;
        return false;
    }

private:
    struct Level {
        bool isArray = false;
        size_t index = 0;
        std::string key;  // the member being read; empty between members
    };
    // A value is done: the next one is the next element, or waits for its key.
    bool Value() {
        if (m_open.empty()) return true;
        if (m_open.back().isArray)
            ++m_open.back().index;
        else
            m_open.back().key.clear();
        return true;
    }
    bool Open(bool isArray) {
        m_open.push_back({isArray, 0, {}});
        return true;
    }
    bool Close() {
        m_open.pop_back();
        return Value();
    }
    std::vector<Level> m_open;
};

std::string PathOfParseError(std::string_view text) {
    PathAtError sax;
    try {
        Json::sax_parse(text.begin(), text.end(), &sax);
    } catch (const Json::exception&) {
    }
    return sax.path.empty() ? "$" : sax.path;
}

}  // namespace

struct DataDocument::Storage {
    Json json;
};

DataValue JsonValue(const Json& json) {
    return DataValue(&json, &kJsonFormat);
}

const Json& JsonOf(const DataDocument& document) {
    static const Json none;
    return document.Contents() ? document.Contents()->json : none;
}

Result<DataDocument> DataDocument::ParseJson(std::string_view text) {
    auto storage = std::make_shared<Storage>();
    try {
        storage->json = Json::parse(text.begin(), text.end());
    } catch (const Json::exception& e) {  // out-of-range numbers (1e400) too, not only syntax
        return MakeError("at " + PathOfParseError(text) + ": " + e.what());
    }
    DataDocument doc;
    doc.m_root = JsonValue(storage->json);
    doc.m_storage = std::move(storage);
    return doc;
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
