// DataDocument: a parsed data file, read through DataValue views, for code that should not
// see the file format (scene files, data assets, records).
#pragma once
#include <memory>
#include <string_view>

#include "engine/core/Result.h"
#include "engine/reflect/DataValue.h"

namespace engine {

class DataDocument {
public:
    // Strict JSON (RFC 8259): no comments, no trailing commas, UTF-8 only, an optional byte
    // order mark; a repeated key keeps its last value; a number too large for a double is
    // refused. The error is the JSON path where the parse stopped and what was wrong
    // ("at $.objects[2].size: number overflow parsing '1e400'").
    static Result<DataDocument> ParseJson(std::string_view text);

    // The views stay valid while any copy of the document lives.
    DataValue Root() const { return m_root; }

    // The parsed form: one flat array of values and one buffer of their text, so a document
    // costs a few allocations whatever its size.
    struct Storage;

private:
    std::shared_ptr<const Storage> m_storage;
    DataValue m_root;
};

}  // namespace engine
