// Reading the members of one JSON object of an SDK profile or state file: every member is
// optional and keeps its default when absent, an unknown member or a wrong kind is refused
// naming the file and the JSON path.
#pragma once
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Result.h"
#include "engine/reflect/DataValue.h"
#include "engine/reflect/LoadContext.h"

namespace engine {

class ProfileFields {
public:
    ProfileFields(DataValue object, LoadContext& ctx) : m_object(object), m_ctx(ctx) {}

    // The value is an object whose members are all among `names`.
    Result<void> Check(std::initializer_list<std::string_view> names);
    Result<void> Bool(const char* name, bool& out);
    Result<void> Number(const char* name, double lo, double hi, double& out);
    Result<void> Int(const char* name, long long lo, long long hi, long long& out);
    Result<void> Text(const char* name, size_t maxBytes, std::string& out);
    // One of `words`; `out` is its index.
    Result<void> Word(const char* name, const std::vector<std::string>& words, int& out);

    DataValue Member(const char* name) const { return m_object.Find(name); }

private:
    DataValue m_object;
    LoadContext& m_ctx;
};

}  // namespace engine
