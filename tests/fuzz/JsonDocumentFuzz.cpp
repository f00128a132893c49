// The engine's JSON reader against the JSON library on the same bytes: both take the text or
// both refuse it, a refusal names the same JSON path, and what is taken reads the same
// through DataValue, number for number and key for key.
#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/reflect/DataDocument.h"
#include "engine/reflect/JsonData.h"
#include "support/FuzzRun.h"
#include "support/TextMutator.h"

using fuzz::Check;

namespace {

using Json = nlohmann::json;

// The JSON path the library stood at when it stopped, made as the engine makes it: the open
// arrays' element counts and the open objects' keys being read.
class PathAtError final : public nlohmann::json_sax<Json> {
public:
    std::string path;

    // Any scalar is a finished value to the path, whatever its type, so the scalar events share
    // Value(). Returning true keeps the parser going.
    bool null() override { return Value(); }
    bool boolean(bool) override { return Value(); }
    bool number_integer(number_integer_t) override { return Value(); }
    bool number_unsigned(number_unsigned_t) override { return Value(); }
    bool number_float(number_float_t, const string_t&) override { return Value(); }
    bool string(string_t&) override { return Value(); }
    bool binary(binary_t&) override { return Value(); }
    bool start_object(std::size_t) override { return Open(false); }
    bool key(string_t& key) override {
        // A key event comes only inside an open object, so the back level exists and is that
        // object. The key stays until its value is finished.
        m_open.back().key = key;
        return true;
    }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t) override { return Open(true); }
    bool end_array() override { return Close(); }
    // Called at the point of refusal, while m_open still holds the containers left open, outermost
    // first. For the text [1,{"a":2,"b":x the levels are an array at index 1 and an object at key
    // b, which gives $[1].b. An object between members, or at an empty key, adds nothing. False
    // stops the parse.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        path = "$";
        for (const Level& level : m_open)
            if (level.isArray)
                path += "[" + std::to_string(level.index) + "]";
            else if (!level.key.empty())
                path += "." + level.key;
        return false;
    }

private:
    // One open container. An array uses index, the number of elements already finished and so the
    // position of the one being read; an object uses key.
    struct Level {
        bool isArray = false;
        size_t index = 0;
        std::string key;
    };
    // Moves the enclosing container past a finished value: an array counts it, an object forgets
    // its key, so that an error before the next key names the object itself. A value at the top
    // level has no container to move.
    bool Value() {
        if (m_open.empty()) return true;
        if (m_open.back().isArray)
            ++m_open.back().index;
        else
            m_open.back().key.clear();
        return true;
    }
    bool Open(bool isArray) {
        m_open.push_back({isArray, 0, {}});
        return true;
    }
    bool Close() {
        // The level goes first, because the closed container is itself a finished value of the one
        // around it.
        m_open.pop_back();
        return Value();
    }
    std::vector<Level> m_open;
};

// Containers are named by kind only, which keeps a failure message short. The replace handler
// matters because dump would otherwise throw on a string that is not valid UTF-8.
std::string Shown(engine::DataValue v) {
    if (v.IsArray() || v.IsObject()) return std::string(engine::detail::KindName(v));
    return engine::ToJson(v).dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Deeper than this the comparison stops: it recurses, and the readers do not.
constexpr int kCompareDepth = 400;

// Walks both documents in step. A difference is reported through Fail; false means only that a
// value lay deeper than kCompareDepth, and it ends the whole walk, later siblings included.
bool Same(engine::DataValue ours, engine::DataValue theirs, const std::string& path,
          int depth = 0) {
    if (depth > kCompareDepth) return false;
    auto expect = [&](bool ok, const char* what) {
        if (!ok)
            fuzz::Fail(std::string(what) + " at " + path + ": ours " + Shown(ours) +
                       ", the library's " + Shown(theirs));
    };
    // Kinds come first, since the switch picks one accessor by our kind and uses it on both sides.
    expect(ours.Kind() == theirs.Kind(), "kinds differ");
    switch (ours.Kind()) {
        case engine::DataKind::Bool:
            expect(ours.Bool() == theirs.Bool(), "booleans differ");
            break;
        case engine::DataKind::Int:
            expect(ours.Int() == theirs.Int(), "integers differ");
            break;
        case engine::DataKind::Float: {
            double a = ours.Double(), b = theirs.Double();
            // Comparing the bytes tells -0.0 from 0.0, which == would call equal.
            expect(std::memcmp(&a, &b, sizeof a) == 0, "numbers differ");
            uint64_t ua = 0, ub = 0;
            // Integers near the top of the 64-bit range can round to the same double, so the exact
            // value is compared as well.
            bool ba = ours.BigUnsigned(ua), bb = theirs.BigUnsigned(ub);
            expect(ba == bb && ua == ub, "unsigned integers differ");
            break;
        }
        case engine::DataKind::String:
            expect(ours.String() == theirs.String(), "strings differ");
            break;
        case engine::DataKind::Array:
            expect(ours.Size() == theirs.Size(), "array sizes differ");
            for (size_t i = 0; i < ours.Size(); ++i)
                if (!Same(ours[i], theirs[i], path + "[" + std::to_string(i) + "]", depth + 1))
                    return false;
            // Indexing with the size itself must give a missing value, not an element.
            expect(ours[ours.Size()].IsMissing(), "an element past the end");
            break;
        case engine::DataKind::Object: {
            expect(ours.Size() == theirs.Size(), "member counts differ");
            auto a = ours.Members().begin();
            auto b = theirs.Members().begin();
            // The library's side sets the length of the walk. Ours is checked for its end before
            // each dereference, and again after the loop for members left over. The library keeps
            // its keys sorted and the last of duplicate keys, so {"b":1,"a":2,"a":3} must read
            // here as a = 3, then b = 1.
            for (; !(b == engine::DataMembersEnd{}); ++a, ++b) {
                expect(!(a == engine::DataMembersEnd{}), "members end early");
                auto [keyA, valueA] = *a;
                auto [keyB, valueB] = *b;
                expect(keyA == keyB, "keys differ or are in another order");
                // Lookup by key is another way to the member than iteration; only the kind is
                // compared here, the value itself below.
                expect(ours.Find(keyA).Kind() == valueB.Kind(), "found by key: another value");
                if (!Same(valueA, valueB, path + "." + std::string(keyA), depth + 1)) return false;
            }
            expect(a == engine::DataMembersEnd{}, "members go on");
            break;
        }
        // A null has no content to compare once the kinds agree.
        default:
            break;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(fuzz::AsText(data, size));
    auto ours = engine::DataDocument::ParseJson(text);
    Json theirs;
    bool taken = true;
    try {
        theirs = Json::parse(text.begin(), text.end());
    } catch (const Json::exception&) {
        taken = false;
    }
    if (ours.Ok() != taken)
        fuzz::Fail(taken ? "refused what the library takes: " + ours.ErrorText()
                         : "took what the library refuses");
    if (!taken) {
        // The exception from Json::parse does not carry the JSON path, so the refused text is
        // parsed again with a handler that tracks it.
        PathAtError sax;
        try {
            Json::sax_parse(text.begin(), text.end(), &sax);
        } catch (const Json::exception&) {
        }
        const std::string path = "at " + (sax.path.empty() ? std::string("$") : sax.path) + ": ";
        // rfind from position 0 is a prefix test: the message must begin with, say, "at $[1].b: ",
        // and the rest of its wording is free.
        Check(ours.ErrorText().rfind(path, 0) == 0,
              "the error names another place than " + path + ": " + ours.ErrorText());
        return 0;
    }
    // The library's document is wrapped as a DataValue so that both sides are read through one
    // interface. The conversion back is checked only when the walk reached every value.
    if (Same(ours.Value().Root(), engine::JsonValue(theirs), "$"))
        Check(engine::ToJson(ours.Value().Root()) == theirs,
              "the copy as the library's JSON differs");
    return 0;
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize,
                                          unsigned seed) {
    return fuzz::MutateText(data, size, maxSize, seed);
}
