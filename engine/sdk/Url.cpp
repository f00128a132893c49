/*
 * Inspects and rewrites links byte by byte, decoding nothing and keeping no state between calls.
 * The well-formedness check first bounds the length and the character range, then takes the scheme
 * and tests what follows it, with stricter demands on web links. Encoding and log text are
 * independent of that check and share only the character tests, which compare ASCII ranges
 * directly and so do not depend on the locale.
 */
#include "engine/sdk/Url.h"

namespace engine {

namespace {
bool IsAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsVisible(char c) {
    return c > ' ' && c < 0x7f;
}
}  // namespace

std::string Url::Scheme(std::string_view url) {
    if (url.empty() || !IsAlpha(url[0])) return {};
    std::string scheme;
    for (char c : url) {
        if (c == ':') return scheme;
        if (!IsAlpha(c) && !IsDigit(c) && c != '+' && c != '-' && c != '.') return {};
        scheme += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    return {};
}

bool Url::IsWellFormed(std::string_view url) {
    if (url.size() > kMaxLength) return false;
    for (char c : url)
        if (!IsVisible(c)) return false;
    const std::string scheme = Scheme(url);
    if (scheme.empty()) return false;
    // A non-empty scheme means a colon stands at index scheme.size(), so the start is at most
    // url.size(). "mailto:" leaves an empty rest, which is refused.
    std::string_view rest = url.substr(scheme.size() + 1);
    if (rest.empty()) return false;
    if (scheme == "http" || scheme == "https") {
        if (rest.substr(0, 2) != "//") return false;
        std::string_view authority = rest.substr(2);
        authority = authority.substr(0, authority.find_first_of("/?#"));
        // A user part ("a@b") would make the host read differently from what it looks like.
        return !authority.empty() && authority.find('@') == std::string_view::npos &&
               authority.find('\\') == std::string_view::npos;
    }
    return true;
}

std::string Url::EncodeQueryValue(std::string_view value) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size());
    for (char c : value) {
        if (IsAlpha(c) || IsDigit(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += c;
        } else {
            // A plain char may be negative and would index before the table; the byte 0xC3 becomes
            // "%C3".
            const auto byte = static_cast<unsigned char>(c);
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0xf];
        }
    }
    return out;
}

std::string Url::ForLog(std::string_view url, size_t maxLength) {
    std::string out;
    for (size_t i = 0; i < url.size() && i < maxLength; ++i)
        out += IsVisible(url[i]) ? url[i] : '?';
    if (url.size() > maxLength) out += "...";
    return out;
}

}  // namespace engine
