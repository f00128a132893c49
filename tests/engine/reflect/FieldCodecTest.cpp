// Number fields of every width against the numbers a data file can hold: each value is taken
// as it is, or refused with the file, the JSON path and what the field holds.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "engine/reflect/DataDocument.h"
#include "engine/reflect/TypeBuilder.h"

namespace {

// The three enumerations differ in width, sign and gaps, so a check of only the lowest and highest
// value would not do: Sparse has no 2, and Signed has no -2.
enum class Mode : int32_t { Off = 0, On = 1, Auto = 2 };
enum class Sparse : uint8_t { First = 0, Fifth = 4, Last = 255 };
enum class Signed : int8_t { Low = -3, Zero = 0 };

// One field for each kind of number the codec reads. Describe ties each JSON key to its member,
// and FieldCodec<Numbers> uses that to fill an object.
struct Numbers {
    static void Describe(engine::TypeBuilder<Numbers>& type) {
        type.Field("i8", &Numbers::i8);
        type.Field("u8", &Numbers::u8);
        type.Field("i32", &Numbers::i32);
        type.Field("u32", &Numbers::u32);
        type.Field("i64", &Numbers::i64);
        type.Field("u64", &Numbers::u64);
        type.Field("f32", &Numbers::f32);
        type.Field("f64", &Numbers::f64);
        type.Field("mode", &Numbers::mode);
        type.Field("sparse", &Numbers::sparse);
        // The key differs from the member's name because signed is a C++ keyword.
        type.Field("signed", &Numbers::sign);
        type.Field("v2", &Numbers::v2);
        type.Field("colour", &Numbers::colour);
        type.Field("list", &Numbers::list);
        type.Field("flag", &Numbers::flag);
    }
    // The initial values matter: after a refused load the field is compared with that of a fresh
    // Numbers.
    int8_t i8 = 0;
    uint8_t u8 = 0;
    int32_t i32 = 0;
    uint32_t u32 = 0;
    int64_t i64 = 0;
    uint64_t u64 = 0;
    float f32 = 0;
    double f64 = 0;
    Mode mode = Mode::Off;
    Sparse sparse = Sparse::First;
    Signed sign = Signed::Zero;
    engine::Vector2 v2;
    engine::Color colour;
    std::vector<int> list;
    bool flag = false;
};

// Nine significant digits are enough to tell any two 32-bit floats apart, so rounding to float
// becomes visible: 0.7 read into f32 prints as 0.699999988.
std::string Text(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.9g", v);
    return buf;
}

// The field's value as text, to compare with what a case expects.
std::string ValueOf(const Numbers& n, const std::string& field) {
    // Each reader is a lambda, so only the one asked for runs. The enumerations are cast to int to
    // print their numbers. A colour shows only r and b, and a list only its last element, or
    // nothing when empty. An unknown field name makes at() throw.
    const std::map<std::string, std::function<std::string()>> read = {
        {"i8", [&] { return std::to_string(n.i8); }},
        {"u8", [&] { return std::to_string(n.u8); }},
        {"i32", [&] { return std::to_string(n.i32); }},
        {"u32", [&] { return std::to_string(n.u32); }},
        {"i64", [&] { return std::to_string(n.i64); }},
        {"u64", [&] { return std::to_string(n.u64); }},
        {"f32", [&] { return Text(n.f32); }},
        {"f64", [&] { return Text(n.f64); }},
        {"mode", [&] { return std::to_string(static_cast<int>(n.mode)); }},
        {"sparse", [&] { return std::to_string(static_cast<int>(n.sparse)); }},
        {"signed", [&] { return std::to_string(static_cast<int>(n.sign)); }},
        {"v2", [&] { return Text(n.v2.x) + " " + Text(n.v2.y); }},
        {"colour", [&] { return Text(n.colour.r) + " " + Text(n.colour.b); }},
        {"list", [&] { return n.list.empty() ? "" : std::to_string(n.list.back()); }},
        {"flag", [&] { return n.flag ? "true" : "false"; }},
    };
    return read.at(field)();
}

}  // namespace

TEST(FieldCodec, NumbersAreTakenOnlyWhenTheFieldCanHoldThem) {
    // One field, the JSON text to put in it and the outcome. Exactly one of value and error is set
    // in each row.
    struct Case {
        const char* field;
        const char* json;
        const char* value;  // the value read, or null when the load is refused
        const char* error;  // part of the refusal, after "test.json, at $.FIELD..."
    };
    // Shared by the rows that expect the full range in the message; other rows check only the
    // number found or the start of the text.
    const char* const kInt32 = "expected an integer from -2147483648 to 2147483647";
    const char* const kFloat = "expected a number from -3.4028235e+38 to 3.4028235e+38";
    // Several rows sit right at a limit. 4294967297 is 2^32 + 1, which cut to 32 bits would be 1,
    // a valid int and a valid Mode. u64 takes values only up to INT64_MAX, since larger numbers
    // reach the codec as doubles. 3.4028235e38 is slightly above the largest float but rounds to
    // it, so it is taken, while 3.4028236e38 is not. An int takes 2.0, but an enumeration refuses
    // 1.0. A flag takes 1 as true, yet 2 is refused.
    const Case cases[] = {
        // 32-bit ints: the bounds, then past them (these used to wrap: 4294967297 read as 1).
        {"i32", "2147483647", "2147483647", nullptr},
        {"i32", "-2147483648", "-2147483648", nullptr},
        {"i32", "2147483648", nullptr, kInt32},
        {"i32", "4294967297", nullptr, "found 4294967297"},
        {"i32", "-3000000000", nullptr, "found -3000000000"},
        {"i32", "18446744073709551615", nullptr, kInt32},
        // A number with no fraction is an integer; any other is refused, however large.
        {"i32", "2.0", "2", nullptr},
        {"i32", "-0.0", "0", nullptr},
        {"i32", "1.5", nullptr, "expected an integer, found 1.5"},
        {"i32", "1e300", nullptr, kInt32},
        {"i32", "-1e300", nullptr, kInt32},
        {"i32", "1e39", nullptr, kInt32},
        {"i32", "\"7\"", nullptr, "expected an integer, found a string"},
        {"i32", "true", nullptr, "expected an integer, found a boolean"},
        // The other widths.
        {"i8", "-128", "-128", nullptr},
        {"i8", "-129", nullptr, "expected an integer from -128 to 127"},
        {"u8", "255", "255", nullptr},
        {"u8", "256", nullptr, "expected an integer from 0 to 255, found 256"},
        {"u8", "-1", nullptr, "expected an integer from 0 to 255, found -1"},
        {"u32", "4294967295", "4294967295", nullptr},
        {"u32", "4294967296", nullptr, "expected an integer from 0 to 4294967295"},
        {"i64", "9223372036854775807", "9223372036854775807", nullptr},
        {"i64", "-9223372036854775808", "-9223372036854775808", nullptr},
        {"i64", "1e18", "1000000000000000000", nullptr},
        {"i64", "9223372036854775808", nullptr, "found 9223372036854775808"},
        {"i64", "9.3e18", nullptr, "expected an integer from -9223372036854775808"},
        {"u64", "9223372036854775807", "9223372036854775807", nullptr},
        {"u64", "18446744073709551615", nullptr, "expected an integer from 0 to"},
        {"u64", "-1", nullptr, "expected an integer from 0 to"},
        // Floats: anything a 32-bit float cannot hold would be infinite.
        {"f32", "0.7", "0.699999988", nullptr},
        {"f32", "3.4e38", "3.39999995e+38", nullptr},
        {"f32", "-3.4e38", "-3.39999995e+38", nullptr},
        {"f32", "1e-50", "0", nullptr},
        {"f32", "3.4028235e38", "3.40282347e+38", nullptr},  // how the largest float is written
        {"f32", "3.4028236e38", nullptr, kFloat},
        {"f32", "1e39", nullptr, kFloat},
        {"f32", "-1e39", nullptr, "found -1e+39"},
        {"f32", "18446744073709551615", "1.84467441e+19", nullptr},
        {"f32", "null", nullptr, "expected a number, found null"},
        {"f64", "1e300", "1e+300", nullptr},
        {"f64", "-1.7976931348623157e308", "-1.79769313e+308", nullptr},
        // Enumerations: their own values only.
        {"mode", "2", "2", nullptr},
        {"mode", "3", nullptr, "expected one of 0, 1, 2, found 3"},
        {"mode", "-1", nullptr, "expected one of 0, 1, 2, found -1"},
        {"mode", "4294967297", nullptr, "found 4294967297"},
        {"mode", "1.0", nullptr, "expected an enumeration number, found a number"},
        {"sparse", "255", "255", nullptr},
        {"sparse", "4", "4", nullptr},
        {"sparse", "2", nullptr, "expected one of 0, 4, 255, found 2"},
        {"sparse", "256", nullptr, "found 256"},
        {"signed", "-3", "-3", nullptr},
        {"signed", "-2", nullptr, "expected one of -3, 0, found -2"},
        // Numbers inside vectors, colours and lists: the path names the element.
        {"v2", "[1, 2.5]", "1 2.5", nullptr},
        {"v2", "[1, 1e39]", nullptr, "at $.v2[1]: expected a number from -3.4028235e+38"},
        {"colour", "[0.5, 0.5, -1e39]", nullptr, "at $.colour[2]: expected a number from"},
        {"list", "[1, -5]", "-5", nullptr},
        {"list", "[1, 4294967297]", nullptr, "at $.list[1]: expected an integer from"},
        {"flag", "1", "true", nullptr},
        {"flag", "2", nullptr, "expected a boolean, found an integer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + ": " + c.json);
        // Wraps the value as the only member of an object, for example {"i32": 2.0}; the other
        // fields are absent and that must not be an error.
        auto doc =
            engine::DataDocument::ParseJson(std::string("{\"") + c.field + "\": " + c.json + "}");
        // Every value in the table is valid JSON, so a refusal further down comes from the codec
        // and not from the parser.
        ASSERT_TRUE(doc.Ok()) << doc.ErrorText();
        // The name given here is the one the errors must start their location with.
        engine::PlainLoadContext ctx("test.json");
        Numbers n;
        auto r = engine::FieldCodec<Numbers>::Read(doc.Value().Root(), n, ctx);
        // A null value marks the rows that must be refused.
        if (c.value) {
            ASSERT_TRUE(r.Ok()) << r.ErrorText();
            EXPECT_EQ(ValueOf(n, c.field), c.value);
        } else {
            ASSERT_FALSE(r.Ok()) << "read as " << ValueOf(n, c.field);
            // No colon follows the field name here, because for vectors, colours and lists an
            // index such as [1] comes next.
            EXPECT_NE(r.ErrorText().find(std::string("test.json, at $.") + c.field),
                      std::string::npos)
                << r.ErrorText();
            EXPECT_NE(r.ErrorText().find(c.error), std::string::npos) << r.ErrorText();
            // This holds for partly good input too: after [1, 4294967297] the list must still be
            // empty, not hold the 1.
            EXPECT_EQ(ValueOf(n, c.field), ValueOf(Numbers{}, c.field));  // left as it was
        }
    }
}

// A number the JSON library itself cannot hold, or any other parse error, names the place.
TEST(FieldCodec, AParseErrorNamesTheJsonPathWhereItStopped) {
    // A text that does not parse and the place its error must name.
    struct Case {
        const char* json;
        const char* expected;
    };
    // The path is built from keys and indices as the parser goes, so an error deep inside names
    // each level above it. In the first row the bad number belongs to the second object, hence
    // objects[1].
    const Case cases[] = {
        {R"({"objects": [{"id": "a"}, {"id": "b", "value": 1e400}]})", "at $.objects[1].value"},
        {R"({"list": [1, 2, -1e400]})", "at $.list[2]"},
        {R"({"a": {"b": [true, {"c": nul}]}})", "at $.a.b[1].c"},
        {R"({"a": 1,)", "at $"},
        {"1e400", "at $"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        auto doc = engine::DataDocument::ParseJson(c.json);
        ASSERT_FALSE(doc.Ok());
        EXPECT_NE(doc.ErrorText().find(c.expected), std::string::npos) << doc.ErrorText();
    }
    // Besides the place, the message quotes the number as it was written.
    EXPECT_NE(engine::DataDocument::ParseJson("[1e400]").ErrorText().find("1e400"),
              std::string::npos);
}

// An event's float handed to a method that takes an int (a slider bound to a counter).
TEST(FieldCodec, AFloatArgumentForAnIntMethodIsClampedToTheIntsRange) {
    using engine::MethodArg;
    using engine::detail::ArgFrom;
    // The fraction is dropped towards zero, so -2.9 gives -2 and not -3.
    EXPECT_EQ(ArgFrom<int>(MethodArg{2.9f}), 2);
    EXPECT_EQ(ArgFrom<int>(MethodArg{-2.9f}), -2);
    // Converting a float outside the target's range is undefined in C++, so the limits have to be
    // applied before the cast. 1e10 is beyond INT32_MAX, about 2.1e9, and ends up there.
    EXPECT_EQ(ArgFrom<int>(MethodArg{1e10f}), INT32_MAX);
    EXPECT_EQ(ArgFrom<int>(MethodArg{-1e10f}), INT32_MIN);
    // Infinity is clamped like any other value that is too large.
    EXPECT_EQ(ArgFrom<int>(MethodArg{std::numeric_limits<float>::infinity()}), INT32_MAX);
    // NaN is neither above nor below a limit, so clamping by comparison does not settle it; the
    // expected result is 0.
    EXPECT_EQ(ArgFrom<int>(MethodArg{std::numeric_limits<float>::quiet_NaN()}), 0);
    // The limits are those of the parameter's own type. 300 gives 255, where keeping the low eight
    // bits would give 44, and -1 gives 0, not 255.
    EXPECT_EQ(ArgFrom<uint8_t>(MethodArg{300.0f}), 255);
    EXPECT_EQ(ArgFrom<uint8_t>(MethodArg{-1.0f}), 0);
}
