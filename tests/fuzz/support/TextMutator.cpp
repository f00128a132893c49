/*
 * Changes one value of a text in place. MutateText tosses a coin, lets FindValues list the tokens
 * outside of strings, picks one and splices an entry of the two tables over it. When the coin
 * falls the other way, no token is found or the result would not fit, the input goes to
 * libFuzzer's own byte mutation instead.
 */
#include "TextMutator.h"

#include <cctype>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <vector>

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace fuzz {

namespace {

// The ends of int, unsigned, int64, uint64, float and double, and the scales of game time.
constexpr const char* kEdgeNumbers[] = {"0",
                                        "-0",
                                        "1",
                                        "-1",
                                        "0.5",
                                        "1.5",
                                        "2147483647",
                                        "2147483648",
                                        "-2147483648",
                                        "-2147483649",
                                        "4294967295",
                                        "4294967297",
                                        "-3000000000",
                                        "9223372036854775807",
                                        "9223372036854775808",
                                        "18446744073709551615",
                                        "18446744073709551616",
                                        "3.4028235e38",
                                        "1e39",
                                        "-1e39",
                                        "1e300",
                                        "-1e300",
                                        "1e400",
                                        "-1e400",
                                        "1e-30",
                                        "1e-300",
                                        "1e-400",
                                        "86400",
                                        "1e16"};
constexpr const char* kLiterals[] = {"null", "true", "false", "\"\"", "[]", "{}", "0"};

// The offset and length refer to the scanned text; number decides the odds between the two tables.
struct Token {
    size_t at, length;
    bool number;
};

bool IsWordChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_';
}

// Numbers and the literals true, false and null outside of JSON strings.
std::vector<Token> FindValues(std::string_view text) {
    std::vector<Token> out;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
            continue;
        }
        // A value starts only where a word starts: the 1 of x1 is passed over.
        if (i > 0 && IsWordChar(text[i - 1])) continue;
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '-') {
            size_t end = i + 1;
            // The scan is loose and does not check the grammar: 1.5e-3 is one token, and so is
            // 1-2.
            while (end < text.size() && (std::isdigit(static_cast<unsigned char>(text[end])) ||
                                         std::strchr(".eE+-", text[end])))
                ++end;
            // A lone minus sign has end equal to i + 1 and is not kept.
            if (end > i + (c == '-' ? 1 : 0)) out.push_back({i, end - i, true});
            i = end - 1;
            continue;
        }
        for (std::string_view word : {"true", "false", "null"})
            if (text.substr(i, word.size()) == word) {
                out.push_back({i, word.size(), false});
                i += word.size() - 1;
                break;
            }
    }
    return out;
}

}  // namespace

size_t MutateText(uint8_t* data, size_t size, size_t maxSize, unsigned seed) {
    std::minstd_rand rng(seed);
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<Token> values = rng() % 2 ? FindValues(text) : std::vector<Token>{};
    if (values.empty()) return LLVMFuzzerMutate(data, size, maxSize);

    const Token& t = values[rng() % values.size()];
    // A number gets an edge number three times in four, a literal once in four; otherwise the
    // entry comes from kLiterals.
    const bool edge = t.number ? rng() % 4 != 0 : rng() % 4 == 0;
    std::string_view with = edge ? kEdgeNumbers[rng() % std::size(kEdgeNumbers)]
                                 : kLiterals[rng() % std::size(kLiterals)];
    // The text is a view of data, so the result is built apart before data is overwritten. With
    // {"a":0.5} and 1e39, at is 5 and length 3, and 9 bytes become 10.
    std::string out;
    out.reserve(size - t.length + with.size());
    out.append(text.substr(0, t.at)).append(with).append(text.substr(t.at + t.length));
    if (out.size() > maxSize) return LLVMFuzzerMutate(data, size, maxSize);
    std::memcpy(data, out.data(), out.size());
    return out.size();
}

}  // namespace fuzz
