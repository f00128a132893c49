// Scene data from JSON text, for tests that hand values to field codecs directly. The value
// stays valid while the returned document lives (a temporary lives to the end of its line).
#pragma once
#include <gtest/gtest.h>

#include <string_view>

#include "engine/reflect/DataDocument.h"

inline engine::DataDocument DataText(std::string_view json) {
    auto doc = engine::DataDocument::ParseJson(json);
    EXPECT_TRUE(doc) << doc.ErrorText();
    return doc ? doc.Value() : engine::DataDocument();
}
