/*
 * Asks for slots by JSON value and reader and compares the pointers: the same content with the
 * same reader shares one slot, and a difference in either gives another.
 */
#include <gtest/gtest.h>

#include "engine/scene/SharedReads.h"
#include "support/DataText.h"

using namespace engine;

TEST(SharedReads, OneSlotPerContentAndReader) {
    DataDocument doc = DataText(R"({
        "a": [ { "name": "Turn", "keys": [0, 1.5, -2], "loop": true } ],
        "b": [ { "name": "Turn", "keys": [0, 1.5, -2], "loop": true } ],
        "float": [ { "name": "Turn", "keys": [0.0, 1.5, -2], "loop": true } ],
        "other": [ { "name": "Turn", "keys": [0, 1.5, -2], "loop": false } ],
        "longer": [ { "name": "Turn", "keys": [0, 1.5, -2, 3], "loop": true } ],
        "zero": 0.0, "minusZero": -0.0,
        "deep": [[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]
    })");
    DataValue root = doc.Root();
    SharedReads reads;
    // Both hold 0, so only their addresses tell the readers apart.
    const char kind = 0, otherKind = 0;
    auto* a = reads.Slot(root.Find("a"), &kind);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(reads.Slot(root.Find("a"), &kind), a);  // the same value
    EXPECT_EQ(reads.Slot(root.Find("b"), &kind), a);  // the same content
    EXPECT_NE(reads.Slot(root.Find("b"), &otherKind), a);
    // Read differently or possibly so: their own slots.
    for (const char* key : {"float", "other", "longer"})
        EXPECT_NE(reads.Slot(root.Find(key), &kind), a) << key;
    // The two zeros compare equal as doubles, so a plain == on numbers would wrongly merge them.
    EXPECT_NE(reads.Slot(root.Find("zero"), &kind), reads.Slot(root.Find("minusZero"), &kind));
    // Nesting this deep gets no slot, and neither does a missing member, so callers must handle
    // null.
    EXPECT_EQ(reads.Slot(root.Find("deep"), &kind), nullptr);
    EXPECT_EQ(reads.Slot(root.Find("missing"), &kind), nullptr);
}
