/*
 * Reads typed members out of one JSON object and checks them on the way. Callers run Check first,
 * which confirms that the value is an object and refuses unknown names. The readers then take one
 * member each, leave `out` alone when it is absent or refused, and add its name to the context's
 * path while they report an error. The caller sets the default beforehand.
 */
#include "engine/sdk/ProfileFields.h"

#include <cmath>
#include <cstdio>

#include "engine/reflect/DataValue.h"

namespace engine {

namespace {
// Up to ten significant digits without trailing zeros: 3600 prints as "3600" and 0.2 as "0.2".
std::string NumberText(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.10g", v);
    return buf;
}
}  // namespace

// Stops at the first unknown key and lists the allowed names, for example "version, consent".
Result<void> ProfileFields::Check(std::initializer_list<std::string_view> names) {
    if (!m_object.IsObject())
        return m_ctx.Fail(std::string("expected an object, found ") + detail::KindName(m_object));
    for (auto [key, value] : m_object.Members()) {
        bool known = false;
        for (std::string_view name : names) known = known || key == name;
        if (!known) {
            PathScope scope(m_ctx, key);
            std::string list;
            for (std::string_view name : names)
                list += (list.empty() ? "" : ", ") + std::string(name);
            return m_ctx.Fail("unknown member; expected one of " + list);
        }
    }
    return {};
}

Result<void> ProfileFields::Bool(const char* name, bool& out) {
    DataValue v = m_object.Find(name);
    if (v.IsMissing()) return {};
    PathScope scope(m_ctx, name);
    if (!v.IsBool())
        return m_ctx.Fail(std::string("expected true or false, found ") + detail::KindName(v));
    out = v.Bool();
    return {};
}

Result<void> ProfileFields::Number(const char* name, double lo, double hi, double& out) {
    DataValue v = m_object.Find(name);
    if (v.IsMissing()) return {};
    PathScope scope(m_ctx, name);
    std::string range = "a number from " + NumberText(lo) + " to " + NumberText(hi);
    if (!v.IsNumber()) return m_ctx.Fail("expected " + range + ", found " + detail::KindName(v));
    double d = v.Double();
    // isfinite refuses NaN and infinities. Both ends belong to the range: with 0 to 3600, 3600
    // passes and 3600.5 does not.
    if (!(std::isfinite(d) && d >= lo && d <= hi))
        return m_ctx.Fail("expected " + range + ", found " + NumberText(d));
    out = d;
    return {};
}

Result<void> ProfileFields::Int(const char* name, long long lo, long long hi, long long& out) {
    DataValue v = m_object.Find(name);
    if (v.IsMissing()) return {};
    PathScope scope(m_ctx, name);
    std::string range = "a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
    if (!v.IsInt()) return m_ctx.Fail("expected " + range + ", found " + detail::KindName(v));
    long long i = v.Int();
    // Both ends are included, so a range of 1 to 1 accepts nothing but 1.
    if (i < lo || i > hi) return m_ctx.Fail("expected " + range + ", found " + std::to_string(i));
    out = i;
    return {};
}

Result<void> ProfileFields::Text(const char* name, size_t maxBytes, std::string& out) {
    DataValue v = m_object.Find(name);
    if (v.IsMissing()) return {};
    PathScope scope(m_ctx, name);
    if (!v.IsString())
        return m_ctx.Fail(std::string("expected a string, found ") + detail::KindName(v));
    // Counts bytes, not characters: with a limit of 200, 150 two-byte UTF-8 characters are
    // refused.
    if (v.String().size() > maxBytes)
        return m_ctx.Fail("expected at most " + std::to_string(maxBytes) + " bytes of text");
    out = v.String();
    return {};
}

// Words must match exactly, including case. Callers turn the index into an enum or a choice, so
// reordering `words` changes what a file means.
Result<void> ProfileFields::Word(const char* name, const std::vector<std::string>& words,
                                 int& out) {
    DataValue v = m_object.Find(name);
    if (v.IsMissing()) return {};
    PathScope scope(m_ctx, name);
    std::string list;
    for (const auto& w : words) list += (list.empty() ? "\"" : ", \"") + w + "\"";
    if (v.IsString())
        for (size_t i = 0; i < words.size(); ++i)
            if (v.String() == words[i]) {
                out = static_cast<int>(i);
                return {};
            }
    // Reached by a string that matches no word and by a value of another kind. At most 40 bytes of
    // the string are quoted, which keeps the message short.
    return m_ctx.Fail("expected one of " + list + ", found " +
                      (v.IsString() ? "\"" + std::string(v.String().substr(0, 40)) + "\""
                                    : std::string(detail::KindName(v))));
}

}  // namespace engine
