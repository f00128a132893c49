// Url: the pieces of link handling the platform stand-ins share: the scheme of a link, the
// check that a link is safe to hand to the system, and percent-encoding of query values.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

class Url {
public:
    Url() = delete;

    static constexpr size_t kMaxLength = 2048;

    // The scheme in lower case ("https" of "HTTPS://a.b/"), or empty when the text does not
    // start with one (letters, digits, "+", "-", "." after a letter, then ":").
    static std::string Scheme(std::string_view url);
    // At most kMaxLength printable ASCII characters (no blanks, no control characters), a
    // scheme, and for http and https an authority: "//" and a host. Nothing is decoded.
    static bool IsWellFormed(std::string_view url);
    // Every byte but the unreserved ones (letters, digits, "-", ".", "_", "~") as %XX.
    static std::string EncodeQueryValue(std::string_view value);
    // The text for a log line: control and non-ASCII bytes as "?", cut to `maxLength`.
    static std::string ForLog(std::string_view url, size_t maxLength = 200);
};

}  // namespace engine
