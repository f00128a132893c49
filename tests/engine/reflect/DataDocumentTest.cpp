/*
 * Checks the JSON reader behind DataDocument: which texts it takes, which it refuses and with what
 * message, and how its views behave. A text goes through ParseJson, which gives either a document
 * or an error holding the JSON path. Values are then examined through the DataValue views that
 * Root, Find and indexing return. Dump turns a document back into text, so a whole tree can be
 * compared with one string.
 */
#include "engine/reflect/DataDocument.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/reflect/JsonData.h"

namespace {

using engine::DataDocument;
using engine::DataKind;

// Goes through the JSON library's own value type, so number formatting and the order of keys in
// the result are the library's.
std::string Dump(const DataDocument& doc) {
    return engine::ToJson(doc.Root()).dump();
}

// Texts the reader takes: the kind of the root and the value, as the JSON library writes it.
TEST(DataDocument, ReadsStrictJsonAsTheLibraryDoes) {
    struct Case {
        std::string json;
        DataKind kind;
        std::string dump;
    };
    // A number without fraction or exponent is an Int if it fits in 64 signed bits; the rest are
    // Float. So 1 is an Int while 1.0 and 1E2 are not, and one step below INT64_MIN turns into a
    // Float. A number too small for a double, 1e-400, becomes zero rather than an error.
    const Case cases[] = {
        {"-0", DataKind::Int, "0"},
        {"-0.0", DataKind::Float, "-0.0"},
        {"1.0", DataKind::Float, "1.0"},
        {"1", DataKind::Int, "1"},
        {"1E2", DataKind::Float, "100.0"},
        {"0.1", DataKind::Float, "0.1"},
        {"1e-400", DataKind::Float, "0.0"},
        {"3.14159265358979323846264338327950288", DataKind::Float, "3.141592653589793"},
        {"9223372036854775807", DataKind::Int, "9223372036854775807"},
        {"-9223372036854775808", DataKind::Int, "-9223372036854775808"},
        {"-9223372036854775809", DataKind::Float, "-9.223372036854776e+18"},
        // Past INT64_MAX a number reads as a double, yet writes back as the integer it was.
        {"18446744073709551615", DataKind::Float, "18446744073709551615"},
        {"18446744073709551616", DataKind::Float, "1.8446744073709552e+19"},
        {"\"\\u0000\"", DataKind::String, "\"\\u0000\""},
        {"\"\\ud83d\\ude00 \\u00e9\"", DataKind::String, "\"\xF0\x9F\x98\x80 \xC3\xA9\""},
        {"\"\\\"\\\\\\/\\b\\f\\n\\r\\t\"", DataKind::String, "\"\\\"\\\\/\\b\\f\\n\\r\\t\""},
        {"\"\xE2\x82\xAC\xF4\x8F\xBF\xBF\"", DataKind::String, "\"\xE2\x82\xAC\xF4\x8F\xBF\xBF\""},
        {"\xEF\xBB\xBF {\"bom\": true}\n", DataKind::Object, "{\"bom\":true}"},
        // A repeated key keeps its last value; members come in key order.
        {R"({"b": 1, "a": 2, "b": [3], "": null})", DataKind::Object, R"({"":null,"a":2,"b":[3]})"},
        {" [ ] ", DataKind::Array, "[]"},
        // A NUL byte after the value ends the text; what follows is not read.
        {std::string("{\"a\": 1}\0 x", 11), DataKind::Object, "{\"a\":1}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        auto doc = DataDocument::ParseJson(c.json);
        ASSERT_TRUE(doc.Ok()) << doc.ErrorText();
        // The dump cannot show the kind by itself: 18446744073709551615 is written as an integer
        // though its kind is Float.
        EXPECT_EQ(doc.Value().Root().Kind(), c.kind);
        EXPECT_EQ(Dump(doc.Value()), c.dump);
    }
    auto nul = DataDocument::ParseJson("\"a\\u0000b\"");
    ASSERT_TRUE(nul.Ok());
    // The length is given because a view built from the literal alone would end at the NUL.
    EXPECT_EQ(nul.Value().Root().String(), std::string_view("a\0b", 3));
    // -0.0 compares equal to 0.0, so only the sign bit shows that the minus was kept.
    EXPECT_TRUE(std::signbit(DataDocument::ParseJson("-0.0").Value().Root().Double()));
}

// Texts it refuses, with the JSON path where it stopped and what was wrong.
TEST(DataDocument, RefusesWhatIsNotStrictJsonNamingWhere) {
    // The error is a fragment looked for anywhere in the message. Where it ends in a colon and a
    // space, it also fixes where the path stops.
    struct Case {
        std::string json;
        std::string error;
    };
    // After a trailing comma an array names the element it was waiting for, $[2], while an object
    // names only itself. The UTF-8 cases are an overlong form, an encoded surrogate, a code point
    // past U+10FFFF and a sequence cut short. Texts with a NUL inside give their length, or the
    // string would end there. A byte order mark is taken once, and only at the very start.
    const Case cases[] = {
        {"", "at $: "},
        {" \n ", "at $: syntax error at line 2"},
        {"{} x", "at $: "},
        {"[1] ]", "at $: "},
        {"1 2", "at $: "},
        {"[1, 2,]", "at $[2]: "},
        {R"({"a": 1,})", "at $: "},
        {"/* note */ {}", "at $: "},
        {"{} // note", "at $: "},
        {"01", "at $: "},
        {"1.", "at $: "},
        {".5", "at $: "},
        {"+1", "at $: "},
        {"-", "at $: "},
        {"NaN", "at $: "},
        {"[1e400]", "at $[0]: number overflow parsing '1e400'"},
        {R"({"x": [0, -1e400]})", "at $.x[1]: number overflow parsing '-1e400'"},
        {R"({"a": [1, {"b" 2}]})", "at $.a[1].b: "},
        {R"({"a": {"b": [true, {"c": nul}]}})", "at $.a.b[1].c: "},
        {"\"\\ud800\"", "at $: "},
        {"\"\\ud800\\u0041\"", "surrogate"},
        {"\"\\udc00\"", "surrogate"},
        {"\"\\x\"", "after backslash"},
        {"\"\\u12\"", "hex digits"},
        {std::string("\"a\0b\"", 5), "control character U+0000"},
        {std::string("[1,\0]", 5), "at $[1]: "},
        {"\"tab\there\"", "control character U+0009"},
        {"[\"\xC0\xAF\"]", "at $[0]: "},
        {"\"\xED\xA0\x80\"", "UTF-8"},
        {"\"\xF4\x90\x80\x80\"", "UTF-8"},
        {"\"\xE2\x82\"", "UTF-8"},
        {"\xEF\xBB\xBF\xEF\xBB\xBF{}", "at $: "},
        {"\xEF\xBB{}", "byte order mark"},
        {" \xEF\xBB\xBF{}", "at $: "},
        {"\"open", "end of input"},
        {"[tru]", "at $[0]: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        auto doc = DataDocument::ParseJson(c.json);
        // Should a text be taken by mistake, the failure shows what it was read as.
        ASSERT_FALSE(doc.Ok()) << Dump(doc.Value());
        EXPECT_NE(doc.ErrorText().find(c.error), std::string::npos) << doc.ErrorText();
    }
}

// The reader keeps its own stack, not the machine's: any depth reads, or fails with its path.
TEST(DataDocument, DeepNestingReadsWithoutRecursion) {
    // Deep enough that a reader calling itself for each level would be likely to run out of
    // machine stack.
    const size_t depth = 200000;
    std::string deep = std::string(depth, '[') + std::string(depth, ']');
    auto doc = DataDocument::ParseJson(deep);
    ASSERT_TRUE(doc.Ok()) << doc.ErrorText();
    engine::DataValue v = doc.Value().Root();
    size_t levels = 0;
    // Steps into the only element until the innermost array, which is empty and so not counted.
    // For "[[[]]]" the depth is 3 and the count 2, hence depth - 1 below.
    for (; v.IsArray() && v.Size() == 1; v = v[0]) ++levels;
    EXPECT_EQ(levels, depth - 1);
    EXPECT_TRUE(v.IsArray() && v.Empty());

    // The input ends inside six open containers. Each open array adds the index it was waiting for
    // and the object adds its key, which gives [0][0][0], then .k, then [0][0].
    auto open = DataDocument::ParseJson("[[[{\"k\": [[");
    ASSERT_FALSE(open.Ok());
    EXPECT_NE(open.ErrorText().find("at $[0][0][0].k[0][0]: "), std::string::npos)
        << open.ErrorText();
}

// Views read the members of large and small objects by key, and outlive the first copy.
TEST(DataDocument, FindsMembersByKeyAndKeepsViewsWhileACopyLives) {
    std::string json = "{";
    // Writes k39 down to k0 with the values 0 to 39, so k5 holds 34. The keys come in the reverse
    // of their number order, so a lookup cannot rely on their position in the text.
    for (int i = 0; i < 40; ++i)
        json += (i ? ", \"k" : "\"k") + std::to_string(39 - i) + "\": " + std::to_string(i);
    json += ", \"small\": {\"z\": 1, \"y\": 2}}";
    engine::DataValue root;
    {
        auto doc = DataDocument::ParseJson(json);
        ASSERT_TRUE(doc.Ok()) << doc.ErrorText();
        // Static, so that the copy lives on after the block. doc is gone by the time root is read,
        // and root was taken from kept, not from doc.
        static DataDocument kept;
        kept = doc.Value();
        root = kept.Root();
    }
    EXPECT_EQ(root.Size(), 41u);
    for (int i = 0; i < 40; ++i) EXPECT_EQ(root.Find("k" + std::to_string(i)).Int(), 39 - i);
    EXPECT_TRUE(root.Find("k40").IsMissing());
    // Looking up an absent key gives a missing value instead of failing.
    EXPECT_TRUE(root.Find("small").Find("x").IsMissing());
    EXPECT_EQ(root.Find("small").Find("y").Int(), 2);
    EXPECT_TRUE(root[0].IsMissing());  // an object has no elements
    // k1 holds a number, and indexing that gives a missing value as well.
    EXPECT_TRUE(root.Find("k1")[0].IsMissing());
}

}  // namespace
