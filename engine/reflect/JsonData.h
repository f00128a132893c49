// DataValue views over nlohmann::json, for the few sources that parse or write JSON themselves
// (loaders, the preference and configuration files). Headers stay free of this one.
#pragma once
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Result.h"
#include "engine/reflect/DataDocument.h"
#include "engine/reflect/DataValue.h"

namespace engine {

using Json = nlohmann::json;

// A view of `json`, valid while `json` lives.
DataValue JsonValue(const Json& json);

// A copy of any view as the library's JSON, for code that edits or writes it (an integer
// above INT64_MAX stays unsigned, as the library reads it).
Json ToJson(DataValue value);

namespace detail {
// "a string", "an integer", ... as detail::KindName says for the same value.
const char* JsonTypeName(const Json& json);

// The path of the first number that is not finite (the library would write it as null).
template <class J>
bool FindNonFinite(const J& json, const std::string& path, std::string& found) {
    if (json.is_number_float() && !std::isfinite(json.template get<double>())) {
        found = path;
        return true;
    }
    if (json.is_array())
        for (size_t i = 0; i < json.size(); ++i)
            if (FindNonFinite(json[i], path + "[" + std::to_string(i) + "]", found)) return true;
    if (json.is_object())
        for (auto it = json.begin(); it != json.end(); ++it)
            if (FindNonFinite(it.value(), path + "." + it.key(), found)) return true;
    return false;
}

template <class J>
bool IsUtf8(const std::string& text) {
    try {
        (void)J(text).dump();
        return true;
    } catch (const typename J::type_error&) {
        return false;
    }
}

template <class J>
void FindNonUtf8(const J& json, const std::string& path, std::vector<std::string>& found) {
    if (json.is_string() && !IsUtf8<J>(json.template get_ref<const std::string&>()))
        found.push_back(path);
    if (json.is_array())
        for (size_t i = 0; i < json.size(); ++i)
            FindNonUtf8(json[i], path + "[" + std::to_string(i) + "]", found);
    if (json.is_object())
        for (auto it = json.begin(); it != json.end(); ++it) {
            if (!IsUtf8<J>(it.key())) found.push_back(path + "." + it.key() + " (its key)");
            FindNonUtf8(it.value(), path + "." + it.key(), found);
        }
}
}  // namespace detail

// The text of `json` for a file that a reader of it will take back: a number that is not
// finite is an error (the library would write null), and text that is not UTF-8 goes out with
// U+FFFD for each bad byte, its JSON path added to `replaced`. J: nlohmann::json or ordered_json.
template <class J>
Result<std::string> DumpJson(const J& json, int indent, std::vector<std::string>& replaced) {
    std::string nonFinite;
    if (detail::FindNonFinite(json, "$", nonFinite))
        return MakeError("at " + nonFinite + ": a number that is not finite cannot be written");
    try {
        return json.dump(indent);
    } catch (const typename J::type_error&) {  // text that is not UTF-8
    }
    detail::FindNonUtf8(json, "$", replaced);
    return json.dump(indent, ' ', false, J::error_handler_t::replace);
}

}  // namespace engine
