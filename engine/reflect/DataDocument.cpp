#include "engine/reflect/DataDocument.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace engine {

namespace {

enum class Tag : uint8_t { Null, False, True, Int, UInt, Float, String, Array, Object };

// One value. Strings: `count` bytes at `first` of the text buffer. Arrays: `count` elements
// at `first` of the node array; objects: `count` key and value pairs there, sorted by key.
struct Node {
    Tag tag = Tag::Null;
    uint32_t count = 0;
    union {
        int64_t i;
        uint64_t u;  // above INT64_MAX; read as the floating-point number it is
        double d;
        uint32_t first;
    };
    Node() : i(0) {}
};
static_assert(sizeof(Node) == 16, "a value is 16 bytes");

// Bytes a string holds as they are: not the quote, the backslash, controls or UTF-8 leads.
constexpr auto kPlain = [] {
    std::array<bool, 256> plain{};
    for (int c = 0x20; c < 0x80; ++c) plain[c] = c != '"' && c != '\\';
    return plain;
}();

const Node& N(const void* node) {
    return *static_cast<const Node*>(node);
}

}  // namespace

struct DataDocument::Storage final : DataFormat {
    std::vector<Node> nodes;
    std::unique_ptr<char[]> text;  // left uninitialised: only what the strings fill is touched
    Node root;

    std::string_view View(const Node& s) const { return {text.get() + s.first, s.count}; }
    const Node* Children(const Node& n) const { return nodes.data() + n.first; }

    DataKind Kind(const void* node) const override {
        switch (N(node).tag) {
            case Tag::False:
            case Tag::True:
                return DataKind::Bool;
            case Tag::Int:
                return DataKind::Int;
            case Tag::UInt:
            case Tag::Float:
                return DataKind::Float;
            case Tag::String:
                return DataKind::String;
            case Tag::Array:
                return DataKind::Array;
            case Tag::Object:
                return DataKind::Object;
            default:
                return DataKind::Null;
        }
    }
    bool Bool(const void* node) const override { return N(node).tag == Tag::True; }
    int64_t Int(const void* node) const override {
        const Node& n = N(node);
        if (n.tag == Tag::Int) return n.i;
        double d = Double(node);  // the callers check the kind: only a fallback
        if (!(d > -9.2233720368547758e18)) return INT64_MIN;
        if (!(d < 9.2233720368547758e18)) return INT64_MAX;
        return static_cast<int64_t>(d);
    }
    double Double(const void* node) const override {
        const Node& n = N(node);
        switch (n.tag) {
            case Tag::Int:
                return static_cast<double>(n.i);
            case Tag::UInt:
                return static_cast<double>(n.u);
            case Tag::Float:
                return n.d;
            default:
                return 0;
        }
    }
    std::string_view String(const void* node) const override {
        const Node& n = N(node);
        return n.tag == Tag::String ? View(n) : std::string_view();
    }
    bool BigUnsigned(const void* node, uint64_t& value) const override {
        if (N(node).tag != Tag::UInt) return false;
        value = N(node).u;
        return true;
    }
    size_t Size(const void* node) const override {
        const Node& n = N(node);
        return n.tag == Tag::Array || n.tag == Tag::Object ? n.count : 0;
    }
    const void* Element(const void* node, size_t index) const override {
        const Node& n = N(node);
        return n.tag == Tag::Array && index < n.count ? Children(n) + index : nullptr;
    }
    const void* Member(const void* node, std::string_view key) const override {
        const Node& n = N(node);
        if (n.tag != Tag::Object) return nullptr;
        const Node* pairs = Children(n);
        if (n.count <= 8) {  // most objects: a few keys, faster scanned than halved
            for (uint32_t k = 0; k < n.count; ++k) {
                const Node& name = pairs[2 * k];
                if (name.count == key.size() &&
                    (key.empty() ||
                     (text[name.first] == key[0] &&
                      std::memcmp(text.get() + name.first, key.data(), key.size()) == 0)))
                    return pairs + 2 * k + 1;
            }
            return nullptr;
        }
        uint32_t lo = 0, hi = n.count;
        while (lo < hi) {
            uint32_t mid = lo + (hi - lo) / 2;
            int c = View(pairs[2 * mid]).compare(key);
            if (c == 0) return pairs + 2 * mid + 1;
            if (c < 0)
                lo = mid + 1;
            else
                hi = mid;
        }
        return nullptr;
    }
    void MemberBegin(const void* node, Cursor& cursor) const override {
        const Node* at = Children(N(node));
        std::memcpy(cursor.bytes, &at, sizeof at);
    }
    bool MemberAtEnd(const void* node, const Cursor& cursor) const override {
        const Node& n = N(node);
        return At(cursor) == Children(n) + 2 * size_t{n.count};
    }
    void MemberNext(Cursor& cursor) const override {
        const Node* at = At(cursor) + 2;
        std::memcpy(cursor.bytes, &at, sizeof at);
    }
    std::string_view MemberKey(const Cursor& cursor) const override { return View(*At(cursor)); }
    const void* MemberValue(const Cursor& cursor) const override { return At(cursor) + 1; }

private:
    static const Node* At(const Cursor& cursor) {
        const Node* at;
        std::memcpy(&at, cursor.bytes, sizeof at);
        return at;
    }
};

namespace {

using Storage = DataDocument::Storage;

// Reads the text in one pass, without recursion (any depth parses), into the flat form:
// finished values wait on a stack until their container closes, then move to the node
// array as one block, so a container's elements sit side by side.
class JsonParser {
public:
    JsonParser(std::string_view text, Storage& out) : m_begin(text.data()), m_out(out) {
        m_p = m_begin;
        m_end = m_begin + text.size();
        // No string reads longer than its text, so one buffer of the text's size holds them all.
        m_out.text.reset(new char[text.size() + 1]);
        m_text = m_out.text.get();
        // Room for a value every four bytes, more than scene data has (past that it grows): the
        // pages not filled are never touched, and a growing array copies itself over and over.
        m_out.nodes.reserve(text.size() / 4 + 1);
        if (const lconv* lc = std::localeconv(); lc && lc->decimal_point && *lc->decimal_point)
            m_decimalPoint = *lc->decimal_point;
    }

    Result<void> Parse() {
        if (static_cast<uint64_t>(m_end - m_begin) >= UINT32_MAX)
            return Fail("the text is too long");
        if (m_p != m_end && static_cast<unsigned char>(*m_p) == 0xEF) {
            if (m_end - m_p < 3 || static_cast<unsigned char>(m_p[1]) != 0xBB ||
                static_cast<unsigned char>(m_p[2]) != 0xBF)
                return Fail("invalid byte order mark; it must be EF BB BF if given");
            m_p += 3;
        }
        for (;;) {
            SkipSpace();
            if (m_p == m_end) return Fail("unexpected end of input; expected a value");
            // One value, or the opening of a container whose first value comes next.
            switch (*m_p) {
                case '{':
                case '[': {
                    const bool array = *m_p++ == '[';
                    m_frames.push_back({m_stack.Size(), 0, array, false});
                    SkipSpace();
                    if (m_p != m_end && *m_p == (array ? ']' : '}')) {
                        ++m_p;
                        Close();
                        break;
                    }
                    if (!array) {
                        if (auto r = Key(); !r) return r;  // an object's first key
                    }
                    continue;
                }
                case '"':
                    if (auto r = String(); !r) return r;
                    break;
                case 't':
                    if (auto r = Literal("true", Tag::True); !r) return r;
                    break;
                case 'f':
                    if (auto r = Literal("false", Tag::False); !r) return r;
                    break;
                case 'n':
                    if (auto r = Literal("null", Tag::Null); !r) return r;
                    break;
                default:
                    if (*m_p == '-' || (*m_p >= '0' && *m_p <= '9')) {
                        if (auto r = Number(); !r) return r;
                        break;
                    }
                    return Fail(std::string("unexpected ") + Shown() + "; expected a value");
            }
            // A value is done: what follows it is up to the container it is in.
            for (;;) {
                SkipSpace();
                if (m_frames.empty()) {
                    // A NUL byte ends the text, as it did for the JSON library the game read
                    // files with before: what follows it is not looked at.
                    if (m_p != m_end && *m_p != '\0')
                        return Fail(std::string("unexpected ") + Shown() +
                                    " after the value; expected the end of the text");
                    m_out.root = m_stack[0];
                    return {};
                }
                Frame& f = m_frames.back();
                ++f.index;
                f.hasKey = false;
                const char close = f.isArray ? ']' : '}';
                if (m_p != m_end && *m_p == close) {
                    ++m_p;
                    Close();
                    continue;
                }
                if (m_p == m_end || *m_p != ',')
                    return Fail(std::string("unexpected ") + Shown() + "; expected ',' or '" +
                                close + "'");
                ++m_p;
                if (!f.isArray) {
                    SkipSpace();
                    if (auto r = Key(); !r) return r;
                }
                break;
            }
        }
    }

private:
    struct Frame {
        size_t base;     // where its values start on the stack
        uint32_t index;  // values done so far
        bool isArray;
        bool hasKey;  // an object reading the value of its latest key
    };

    void SkipSpace() {
        while (m_p != m_end && (*m_p == ' ' || *m_p == '\n' || *m_p == '\r' || *m_p == '\t')) ++m_p;
    }

    // A member's key and its ':'.
    Result<void> Key() {
        if (m_p == m_end || *m_p != '"')
            return Fail(std::string("unexpected ") + Shown() + "; expected a key in quotes");
        if (auto r = String(); !r) return r;
        m_frames.back().hasKey = true;
        SkipSpace();
        if (m_p == m_end || *m_p != ':')
            return Fail(std::string("unexpected ") + Shown() + "; expected ':' after the key");
        ++m_p;
        return {};
    }

    void Close() {
        Frame f = m_frames.back();
        m_frames.pop_back();
        Node* values = m_stack.Data() + f.base;
        size_t n = m_stack.Size() - f.base;
        Node container;
        if (f.isArray) {
            container.tag = Tag::Array;
            container.count = static_cast<uint32_t>(n);
        } else {
            n = SortMembers(values, n / 2) * 2;
            container.tag = Tag::Object;
            container.count = static_cast<uint32_t>(n / 2);
        }
        container.first = static_cast<uint32_t>(m_out.nodes.size());
        m_out.nodes.insert(m_out.nodes.end(), values, values + n);
        m_stack.Truncate(f.base);
        m_stack.Push(container);
    }

    std::string_view KeyOf(const Node& key) const { return m_out.View(key); }

    // As std::string's order (bytes unsigned), inline: keys mostly differ in their first bytes.
    bool KeyLess(const Node& a, const Node& b) const {
        const unsigned char* x = reinterpret_cast<const unsigned char*>(m_text + a.first);
        const unsigned char* y = reinterpret_cast<const unsigned char*>(m_text + b.first);
        const uint32_t n = std::min(a.count, b.count);
        for (uint32_t k = 0; k < n; ++k)
            if (x[k] != y[k]) return x[k] < y[k];
        return a.count < b.count;
    }

    // By key, the last of a repeated key kept; returns the number of pairs left.
    size_t SortMembers(Node* nodes, size_t count) {
        bool ordered = true;
        for (size_t k = 1; k < count && ordered; ++k)
            ordered = KeyLess(nodes[2 * k - 2], nodes[2 * k]);
        if (ordered) return count;
        if (count <= 16) {  // in place, stable: an equal key stays after its twin
            for (size_t k = 1; k < count; ++k) {
                const Node key = nodes[2 * k], value = nodes[2 * k + 1];
                size_t j = k;
                for (; j > 0 && KeyLess(key, nodes[2 * j - 2]); --j) {
                    nodes[2 * j] = nodes[2 * j - 2];
                    nodes[2 * j + 1] = nodes[2 * j - 1];
                }
                nodes[2 * j] = key;
                nodes[2 * j + 1] = value;
            }
        } else {
            std::vector<Pair>& p = m_pairs;  // kept between objects: no allocation once grown
            p.resize(count);
            for (size_t k = 0; k < count; ++k) p[k] = {nodes[2 * k], nodes[2 * k + 1]};
            std::stable_sort(p.begin(), p.end(),
                             [&](const Pair& a, const Pair& b) { return KeyLess(a.key, b.key); });
            for (size_t k = 0; k < count; ++k) {
                nodes[2 * k] = p[k].key;
                nodes[2 * k + 1] = p[k].value;
            }
        }
        size_t kept = 0;
        for (size_t k = 0; k < count; ++k) {
            if (k + 1 < count && !KeyLess(nodes[2 * k], nodes[2 * k + 2])) continue;  // equal
            nodes[2 * kept] = nodes[2 * k];
            nodes[2 * kept + 1] = nodes[2 * k + 1];
            ++kept;
        }
        return kept;
    }

    Result<void> Literal(const char* word, Tag tag) {
        size_t n = std::strlen(word);
        for (size_t k = 0; k < n; ++k)
            if (m_p + k == m_end || m_p[k] != word[k]) {
                m_p += k;
                return Fail(std::string("invalid literal; expected '") + word + "'");
            }
        m_p += n;
        Node v;
        v.tag = tag;
        m_stack.Push(v);
        return {};
    }

    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

    Result<void> Number() {
        const char* start = m_p;
        bool negative = *m_p == '-';
        if (negative) ++m_p;
        if (m_p == m_end || !IsDigit(*m_p))
            return Fail("invalid number; expected a digit after '-'");
        uint64_t mantissa = 0;
        int digits = 0;     // significant digits in `mantissa`
        int dropped = 0;    // integer digits past those
        bool exact = true;  // every digit is in `mantissa`
        auto take = [&](char c) {
            if (digits == 0 && c == '0') return;
            if (digits < 19) {
                mantissa = mantissa * 10 + static_cast<unsigned>(c - '0');
                ++digits;
            } else {
                exact = false;
            }
        };
        if (*m_p == '0') {
            ++m_p;
        } else {
            while (m_p != m_end && IsDigit(*m_p)) {
                take(*m_p);
                if (!exact) ++dropped;
                ++m_p;
            }
        }
        const char* intEnd = m_p;
        int fraction = 0;
        bool isFloat = false;
        if (m_p != m_end && *m_p == '.') {
            isFloat = true;
            ++m_p;
            if (m_p == m_end || !IsDigit(*m_p))
                return Fail("invalid number; expected a digit after '.'");
            while (m_p != m_end && IsDigit(*m_p)) {
                if (exact) {
                    take(*m_p);
                    if (exact) ++fraction;
                }
                ++m_p;
            }
        }
        int exponent = 0;
        if (m_p != m_end && (*m_p == 'e' || *m_p == 'E')) {
            isFloat = true;
            ++m_p;
            bool negExp = false;
            if (m_p != m_end && (*m_p == '+' || *m_p == '-')) negExp = *m_p++ == '-';
            if (m_p == m_end || !IsDigit(*m_p))
                return Fail("invalid number; expected a digit in the exponent");
            while (m_p != m_end && IsDigit(*m_p)) {
                if (exponent < 100000) exponent = exponent * 10 + (*m_p - '0');
                ++m_p;
            }
            if (negExp) exponent = -exponent;
        }
        Node v;
        // Up to 19 digits (under 10^19, within 64 bits unsigned): read as they went by.
        if (!isFloat && exact && (!negative || mantissa <= static_cast<uint64_t>(INT64_MAX))) {
            if (negative) {
                v.tag = Tag::Int;
                v.i = -static_cast<int64_t>(mantissa);
            } else {
                v.tag = mantissa <= static_cast<uint64_t>(INT64_MAX) ? Tag::Int : Tag::UInt;
                v.u = mantissa;
            }
            m_stack.Push(v);
            return {};
        }
        if (!isFloat) {
            // Integers as 64-bit numbers where they fit, as the library reads them.
            uint64_t magnitude = 0;
            bool fits = true;
            for (const char* c = start + negative; c != intEnd && fits; ++c) {
                unsigned d = static_cast<unsigned>(*c - '0');
                if (magnitude > (UINT64_MAX - d) / 10)
                    fits = false;
                else
                    magnitude = magnitude * 10 + d;
            }
            if (fits && !negative) {
                v.tag = magnitude <= static_cast<uint64_t>(INT64_MAX) ? Tag::Int : Tag::UInt;
                v.u = magnitude;
                m_stack.Push(v);
                return {};
            }
            if (fits && magnitude <= static_cast<uint64_t>(INT64_MAX) + 1) {
                v.tag = Tag::Int;
                v.i = magnitude == static_cast<uint64_t>(INT64_MAX) + 1
                          ? INT64_MIN
                          : -static_cast<int64_t>(magnitude);
                m_stack.Push(v);
                return {};
            }
        }
        double d = 0;
        // Exact when the digits and the power of ten are both exact doubles: one rounding.
        static const double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
        int scale = exponent - fraction;
        if (exact && dropped == 0 && mantissa <= (uint64_t{1} << 53) && scale >= -22 &&
            scale <= 22) {
            d = static_cast<double>(mantissa);
            d = scale < 0 ? d / kPow10[-scale] : d * kPow10[scale];
            if (negative) d = -d;
        } else {
            char small[64];
            std::string large;
            size_t len = static_cast<size_t>(m_p - start);
            char* buf = small;
            if (len >= sizeof small) {
                large.resize(len + 1);
                buf = large.data();
            }
            std::memcpy(buf, start, len);
            buf[len] = '\0';
            if (m_decimalPoint != '.')
                if (char* dot = std::strchr(buf, '.')) *dot = m_decimalPoint;
            d = std::strtod(buf, nullptr);
        }
        if (!std::isfinite(d)) {  // the library's own words, which messages have quoted
            std::string token(start, m_p);
            m_p = start;
            return FailAt("number overflow parsing '" + token + "'");
        }
        v.tag = Tag::Float;
        v.d = d;
        m_stack.Push(v);
        return {};
    }

    static int Hex(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    // Four hex digits after "\u"; -1 when they are not.
    int Unicode() {
        if (m_end - m_p < 4) return -1;
        int v = 0;
        for (int k = 0; k < 4; ++k) {
            int h = Hex(m_p[k]);
            if (h < 0) return -1;
            v = v * 16 + h;
        }
        m_p += 4;
        return v;
    }

    void Put(char c) { m_text[m_textSize++] = c; }
    void Put(const char* from, size_t n) {
        char* to = m_text + m_textSize;
        m_textSize += n;
        if (n > 16) {
            std::memcpy(to, from, n);
            return;
        }
        for (size_t k = 0; k < n; ++k) to[k] = from[k];  // most strings are short: no call
    }
    void PutCodePoint(uint32_t cp) {
        if (cp < 0x80) {
            Put(static_cast<char>(cp));
        } else if (cp < 0x800) {
            Put(static_cast<char>(0xC0 | (cp >> 6)));
            Put(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            Put(static_cast<char>(0xE0 | (cp >> 12)));
            Put(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            Put(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            Put(static_cast<char>(0xF0 | (cp >> 18)));
            Put(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            Put(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            Put(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }

    // Bytes of the well-formed UTF-8 sequence at m_p (RFC 3629), 0 when it is not one.
    size_t Utf8Length() const {
        auto at = [&](size_t k) -> unsigned {
            return m_p + k < m_end ? static_cast<unsigned char>(m_p[k]) : 0u;
        };
        auto in = [](unsigned c, unsigned lo, unsigned hi) { return c >= lo && c <= hi; };
        unsigned c = at(0);
        if (in(c, 0xC2, 0xDF)) return in(at(1), 0x80, 0xBF) ? 2 : 0;
        if (in(c, 0xE0, 0xEF)) {
            unsigned lo = c == 0xE0 ? 0xA0 : 0x80, hi = c == 0xED ? 0x9F : 0xBF;
            return in(at(1), lo, hi) && in(at(2), 0x80, 0xBF) ? 3 : 0;
        }
        if (in(c, 0xF0, 0xF4)) {
            unsigned lo = c == 0xF0 ? 0x90 : 0x80, hi = c == 0xF4 ? 0x8F : 0xBF;
            return in(at(1), lo, hi) && in(at(2), 0x80, 0xBF) && in(at(3), 0x80, 0xBF) ? 4 : 0;
        }
        return 0;
    }

    Result<void> String() {
        ++m_p;  // the opening quote
        const size_t first = m_textSize;
        for (;;) {
            // Copied as scanned: most strings are a few bytes, so a second pass costs more.
            {
                const char* in = m_p;
                const char* const end = m_end;
                char* out = m_text + m_textSize;
                while (in != end && kPlain[static_cast<unsigned char>(*in)]) *out++ = *in++;
                m_p = in;
                m_textSize = static_cast<size_t>(out - m_text);
            }
            if (m_p == m_end) return Fail("unexpected end of input in a string; expected '\"'");
            unsigned char c = static_cast<unsigned char>(*m_p);
            if (c == '"') {
                ++m_p;
                break;
            }
            if (c < 0x20) {
                char what[96];
                std::snprintf(what, sizeof what,
                              "invalid string: control character U+%04X must be escaped",
                              static_cast<unsigned>(c));
                return Fail(what);
            }
            if (c >= 0x80) {
                size_t n = Utf8Length();
                if (n == 0) return Fail("invalid string: ill-formed UTF-8 byte");
                Put(m_p, n);
                m_p += n;
                continue;
            }
            ++m_p;  // the backslash
            if (m_p == m_end) return Fail("unexpected end of input in a string escape");
            switch (*m_p++) {
                case '"':
                    Put('"');
                    break;
                case '\\':
                    Put('\\');
                    break;
                case '/':
                    Put('/');
                    break;
                case 'b':
                    Put('\b');
                    break;
                case 'f':
                    Put('\f');
                    break;
                case 'n':
                    Put('\n');
                    break;
                case 'r':
                    Put('\r');
                    break;
                case 't':
                    Put('\t');
                    break;
                case 'u': {
                    int cp = Unicode();
                    if (cp < 0)
                        return Fail("invalid string: '\\u' must be followed by 4 hex digits");
                    if (cp >= 0xDC00 && cp <= 0xDFFF)
                        return Fail(
                            "invalid string: surrogate U+DC00..U+DFFF must follow U+D800..U+DBFF");
                    if (cp >= 0xD800 && cp <= 0xDBFF) {
                        int low = -1;
                        if (m_end - m_p >= 2 && m_p[0] == '\\' && m_p[1] == 'u') {
                            m_p += 2;
                            low = Unicode();
                        }
                        if (low < 0xDC00 || low > 0xDFFF)
                            return Fail(
                                "invalid string: surrogate U+D800..U+DBFF must be followed by "
                                "U+DC00..U+DFFF");
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    }
                    PutCodePoint(static_cast<uint32_t>(cp));
                    break;
                }
                default:
                    --m_p;
                    return Fail("invalid string: forbidden character after backslash");
            }
        }
        Node v;
        v.tag = Tag::String;
        v.first = static_cast<uint32_t>(first);
        v.count = static_cast<uint32_t>(m_textSize - first);
        m_stack.Push(v);
        return {};
    }

    // What stands at m_p, for messages.
    std::string Shown() const {
        if (m_p == m_end) return "end of input";
        unsigned char c = static_cast<unsigned char>(*m_p);
        if (c >= 0x20 && c < 0x7F) return std::string("'") + static_cast<char>(c) + "'";
        char what[32];
        std::snprintf(what, sizeof what, "byte 0x%02X", static_cast<unsigned>(c));
        return what;
    }

    // "at $.a.b[2]: line 3, column 7: what", the path being the value being read.
    Error Fail(const std::string& what) const {
        size_t line = 1, column = 1;
        for (const char* c = m_begin; c != m_p && c != m_end; ++c) {
            if (*c == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        return MakeError("at " + Path() + ": syntax error at line " + std::to_string(line) +
                         ", column " + std::to_string(column) + ": " + what);
    }
    Error FailAt(const std::string& what) const { return MakeError("at " + Path() + ": " + what); }

    std::string Path() const {
        std::string path = "$";
        for (const Frame& f : m_frames) {
            if (f.isArray) {
                path += '[';
                path += std::to_string(f.index);
                path += ']';
            } else if (f.hasKey) {
                // Its members so far are key and value pairs on the stack, then this key.
                std::string_view key = KeyOf(m_stack[f.base + 2 * f.index]);
                if (!key.empty()) {
                    path += '.';
                    path += key;
                }
            }
        }
        return path;
    }

    const char* m_begin;
    const char* m_p;
    const char* m_end;
    Storage& m_out;
    char* m_text = nullptr;
    size_t m_textSize = 0;
    struct Pair {
        Node key, value;
    };
    // Finished values whose container is still open; never shrinks its storage.
    class ValueStack {
    public:
        void Push(const Node& v) {
            if (m_size == m_nodes.size()) m_nodes.resize(m_nodes.size() * 2 + 64);
            m_nodes[m_size++] = v;
        }
        size_t Size() const { return m_size; }
        Node* Data() { return m_nodes.data(); }
        void Truncate(size_t size) { m_size = size; }
        const Node& operator[](size_t i) const { return m_nodes[i]; }

    private:
        std::vector<Node> m_nodes;
        size_t m_size = 0;
    };
    ValueStack m_stack;
    std::vector<Frame> m_frames;
    std::vector<Pair> m_pairs;
    char m_decimalPoint = '.';
};

}  // namespace

Result<DataDocument> DataDocument::ParseJson(std::string_view text) {
    auto storage = std::make_shared<Storage>();
    JsonParser parser(text, *storage);
    if (auto r = parser.Parse(); !r) return r.TakeError();
    DataDocument doc;
    doc.m_root = DataValue(&storage->root, storage.get());
    doc.m_storage = std::move(storage);
    return doc;
}

}  // namespace engine
