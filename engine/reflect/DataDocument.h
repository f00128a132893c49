// DataDocument: a parsed data file, read through DataValue views, for code that should not
// see the file format (data assets, records).
#pragma once
#include <memory>
#include <string_view>

#include "engine/core/Result.h"
#include "engine/reflect/DataValue.h"

namespace engine {

class DataDocument {
public:
    // The error is the JSON path where the parse stopped and the parser's own description
    // ("at $.objects[2].size: ... number overflow parsing '1e400'").
    static Result<DataDocument> ParseJson(std::string_view text);

    // The views stay valid while any copy of the document lives.
    DataValue Root() const { return m_root; }

    // The parsed document itself, for the format's own code (engine/reflect/JsonData.h).
    struct Storage;
    const Storage* Contents() const { return m_storage.get(); }

private:
    std::shared_ptr<const Storage> m_storage;
    DataValue m_root;
};

}  // namespace engine
