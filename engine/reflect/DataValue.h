// DataValue: a read-only view of one value of loaded data (a scene file, a data asset), so
// that field codecs and the headers that declare them need not know the file format.
// Views come from DataDocument (the engine's own parsed form) or JsonValue (engine/reflect/
// JsonData.h: the JSON library's values, for code that edits and writes JSON).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

enum class DataKind { Null, Bool, Int, Float, String, Array, Object };

class DataFormat;
struct DataMembers;

class DataValue {
public:
    // A missing value (a member that is not there); reads as null.
    DataValue() = default;
    DataValue(const void* node, const DataFormat* format) : m_node(node), m_format(format) {}

    bool IsMissing() const { return m_node == nullptr; }
    DataKind Kind() const;
    bool IsNull() const { return Kind() == DataKind::Null; }
    bool IsBool() const { return Kind() == DataKind::Bool; }
    bool IsInt() const { return Kind() == DataKind::Int; }
    bool IsFloat() const { return Kind() == DataKind::Float; }
    // An integer or a floating-point number.
    bool IsNumber() const { return IsInt() || IsFloat(); }
    bool IsString() const { return Kind() == DataKind::String; }
    bool IsArray() const { return Kind() == DataKind::Array; }
    bool IsObject() const { return Kind() == DataKind::Object; }

    // Each of these expects its kind (check first); Double() also reads integers.
    bool Bool() const;
    int64_t Int() const;
    double Double() const;
    std::string_view String() const;
    // A whole number above INT64_MAX that fits 64 bits unsigned (Kind() says Float): its exact
    // value, for code that writes it back out as it was.
    bool BigUnsigned(uint64_t& value) const;

    // Elements of an array or members of an object; 0 for anything else.
    size_t Size() const;
    bool Empty() const { return Size() == 0; }
    // Element `index` of an array; missing when out of range or not an array.
    DataValue operator[](size_t index) const;
    // The member named `key` of an object; missing when absent or not an object.
    DataValue Find(std::string_view key) const;
    bool Contains(std::string_view key) const { return !Find(key).IsMissing(); }
    // for (auto [key, value] : v.Members()): an object's members, in the order the format
    // keeps them (JSON: by key, the last of a repeated key); none for anything else.
    DataMembers Members() const;
    // The same for every view of one value of one document, while the document lives.
    const void* Identity() const { return m_node; }

private:
    friend class DataMemberIterator;
    const void* m_node = nullptr;
    const DataFormat* m_format = nullptr;
};

// What a document format provides to its views. Nodes are the format's own values.
class DataFormat {
public:
    // Where a member iteration stands; each format keeps its own iterator in here.
    struct Cursor {
        alignas(void*) unsigned char bytes[2 * sizeof(void*)];
    };

    virtual DataKind Kind(const void* node) const = 0;
    virtual bool Bool(const void* node) const = 0;
    virtual int64_t Int(const void* node) const = 0;
    virtual double Double(const void* node) const = 0;
    virtual std::string_view String(const void* node) const = 0;
    virtual bool BigUnsigned(const void* node, uint64_t& value) const = 0;
    virtual size_t Size(const void* node) const = 0;
    virtual const void* Element(const void* node, size_t index) const = 0;
    virtual const void* Member(const void* node, std::string_view key) const = 0;

    // Member iteration over an object node.
    virtual void MemberBegin(const void* node, Cursor& cursor) const = 0;
    virtual bool MemberAtEnd(const void* node, const Cursor& cursor) const = 0;
    virtual void MemberNext(Cursor& cursor) const = 0;
    virtual std::string_view MemberKey(const Cursor& cursor) const = 0;
    virtual const void* MemberValue(const Cursor& cursor) const = 0;

protected:
    ~DataFormat() = default;
};

struct DataMember {
    std::string_view key;
    DataValue value;
};

struct DataMembersEnd {};

class DataMemberIterator {
public:
    explicit DataMemberIterator(DataValue object) : m_object(object) {
        if (m_object.IsObject()) m_object.m_format->MemberBegin(m_object.m_node, m_cursor);
    }
    DataMember operator*() const {
        return {m_object.m_format->MemberKey(m_cursor),
                DataValue(m_object.m_format->MemberValue(m_cursor), m_object.m_format)};
    }
    DataMemberIterator& operator++() {
        m_object.m_format->MemberNext(m_cursor);
        return *this;
    }
    bool operator==(DataMembersEnd) const {
        return !m_object.IsObject() || m_object.m_format->MemberAtEnd(m_object.m_node, m_cursor);
    }

private:
    DataValue m_object;
    DataFormat::Cursor m_cursor{};
};

struct DataMembers {
    DataValue object;
    DataMemberIterator begin() const { return DataMemberIterator(object); }
    DataMembersEnd end() const { return {}; }
};

inline DataMembers DataValue::Members() const {
    return {*this};
}

inline DataKind DataValue::Kind() const {
    return m_node ? m_format->Kind(m_node) : DataKind::Null;
}
inline bool DataValue::Bool() const {
    return m_format->Bool(m_node);
}
inline int64_t DataValue::Int() const {
    return m_format->Int(m_node);
}
inline double DataValue::Double() const {
    return m_format->Double(m_node);
}
inline std::string_view DataValue::String() const {
    return m_format->String(m_node);
}
inline bool DataValue::BigUnsigned(uint64_t& value) const {
    return m_node && m_format->BigUnsigned(m_node, value);
}
inline size_t DataValue::Size() const {
    return m_node ? m_format->Size(m_node) : 0;
}
inline DataValue DataValue::operator[](size_t index) const {
    const void* e = m_node ? m_format->Element(m_node, index) : nullptr;
    return e ? DataValue(e, m_format) : DataValue();
}
inline DataValue DataValue::Find(std::string_view key) const {
    const void* m = m_node ? m_format->Member(m_node, key) : nullptr;
    return m ? DataValue(m, m_format) : DataValue();
}

namespace detail {
// "a string", "an integer", ... for messages ("expected a number, found a string").
const char* KindName(DataValue value);
}  // namespace detail

}  // namespace engine
