// DataValue views over nlohmann::json, for the few sources that parse JSON themselves
// (loaders, the preference and configuration files). Headers stay free of this one.
#pragma once
#include <nlohmann/json.hpp>

#include "engine/reflect/DataDocument.h"
#include "engine/reflect/DataValue.h"

namespace engine {

using Json = nlohmann::json;

// A view of `json`, valid while `json` lives.
DataValue JsonValue(const Json& json);

// The JSON that DataDocument::ParseJson read (null for an empty document).
const Json& JsonOf(const DataDocument& document);

namespace detail {
// "a string", "an integer", ... as detail::KindName says for the same value.
const char* JsonTypeName(const Json& json);
}  // namespace detail

}  // namespace engine
