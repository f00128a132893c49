/*
 * Turns the build settings JSON into checked settings and builds web and store links from them.
 * Parse reads the members in a fixed order and ends with an error at the first one that fails, so
 * a caller never gets half-filled settings. PathScope objects mark which member such an error is
 * about. The functions that build links later make no checks of their own and rely on those made
 * in Parse.
 */
#include "engine/sdk/BuildSettings.h"

#include <array>

#include "engine/reflect/DataDocument.h"
#include "engine/reflect/DataValue.h"
#include "engine/reflect/LoadContext.h"
#include "engine/sdk/Url.h"
#include "engine/storage/Files.h"

namespace engine {

namespace {

// Schemes that reach local files or run code; a store link in one of them would let the
// opener do the same.
constexpr std::array<std::string_view, 12> kRefusedStoreSchemes = {
    "http",  "https", "file",       "javascript", "data", "vbscript",
    "about", "blob",  "filesystem", "jar",        "ftp",  "smb"};

std::string Quoted(std::string_view text) {
    return "'" + Url::ForLog(text, 120) + "'";
}

// Every member is one of `names`.
Result<void> CheckMembers(DataValue object, std::initializer_list<std::string_view> names,
                          LoadContext& ctx) {
    // Only the shape and unknown names are checked here; a member that is absent passes and is
    // caught when it is read.
    if (!object.IsObject())
        return ctx.Fail(std::string("expected an object, found ") + detail::KindName(object));
    for (auto [key, value] : object.Members()) {
        bool known = false;
        for (std::string_view name : names) known = known || key == name;
        if (!known) {
            PathScope scope(ctx, key);
            return ctx.Fail("unknown member");
        }
    }
    return {};
}

Result<std::string> ReadString(DataValue object, const char* name, LoadContext& ctx) {
    PathScope scope(ctx, name);
    DataValue value = object.Find(name);
    if (value.IsMissing()) return ctx.Fail("missing; expected a string");
    if (!value.IsString())
        return ctx.Fail(std::string("expected a string, found ") + detail::KindName(value));
    return std::string(value.String());
}

// "com.example.game": two or more dot-separated parts of letters, digits and "_", each
// starting with a letter.
bool IsApplicationIdentifier(std::string_view id) {
    if (id.empty() || id.size() > 255) return false;
    int parts = 0;
    size_t from = 0;
    // `<=` gives a trailing dot one more round: in "com.example." the last dot puts `from` at 12,
    // the size, and the empty part there is refused. With `<` the text would be accepted.
    while (from <= id.size()) {
        size_t dot = id.find('.', from);
        // With no dot left, npos as the length takes the rest of the text.
        std::string_view part = id.substr(from, dot == std::string_view::npos ? dot : dot - from);
        if (part.empty()) return false;
        if (!((part[0] >= 'a' && part[0] <= 'z') || (part[0] >= 'A' && part[0] <= 'Z')))
            return false;
        for (char c : part)
            if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '_'))
                return false;
        ++parts;
        if (dot == std::string_view::npos) break;
        from = dot + 1;
    }
    return parts >= 2;
}

bool IsWebScheme(const std::string& scheme) {
    return scheme == "http" || scheme == "https";
}

// A form holds the placeholder once, in its query.
bool HasPlaceholderInQuery(std::string_view form) {
    // The placeholder must come after the first "?" and occur once, with no "#" anywhere:
    // "?id={id}" after the path passes, "{id}" in the path does not. Fill relies on this, as it
    // encodes for a query and replaces one occurrence.
    const size_t at = form.find(BuildSettings::kPackagePlaceholder);
    const size_t query = form.find('?');
    return at != std::string_view::npos && query != std::string_view::npos && query < at &&
           form.find(BuildSettings::kPackagePlaceholder, at + 1) == std::string_view::npos &&
           form.find('#') == std::string_view::npos;
}

std::string Fill(const std::string& form, std::string_view package) {
    std::string out = form;
    const size_t at = out.find(BuildSettings::kPackagePlaceholder);
    // A form without the placeholder comes back unchanged.
    if (at != std::string::npos)
        out.replace(at, std::string_view(BuildSettings::kPackagePlaceholder).size(),
                    Url::EncodeQueryValue(package));
    return out;
}

}  // namespace

Result<BuildSettings> BuildSettings::Parse(std::string_view text, const std::string& where) {
    auto doc = DataDocument::ParseJson(text);
    if (!doc) return MakeError(where + ": not valid JSON (" + doc.ErrorText() + ")");
    PlainLoadContext ctx(where);
    DataValue root = doc.Value().Root();
    // "adUnits" is the advert settings' own (AdUnitSettings reads and checks it).
    if (auto r = CheckMembers(root, {"applicationIdentifier", "webHost", "store", "adUnits"}, ctx);
        !r)
        return r.TakeError();

    BuildSettings settings;
    auto id = ReadString(root, "applicationIdentifier", ctx);
    if (!id) return id.TakeError();
    if (!IsApplicationIdentifier(id.Value())) {
        PathScope scope(ctx, "applicationIdentifier");
        return ctx.Fail("expected a package name such as \"com.example.game\", found " +
                        Quoted(id.Value()));
    }
    settings.applicationIdentifier = id.Value();

    auto host = ReadString(root, "webHost", ctx);
    if (!host) return host.TakeError();
    {
        std::string value = host.Value();
        // One trailing slash is dropped because WebPage adds its own. The error below still quotes
        // the text as written.
        if (!value.empty() && value.back() == '/') value.pop_back();
        // With "https:" in front, "//" is found at 6 and the search for "/", "?" or "#" starts at
        // 8, so a path, query or fragment after the host is refused.
        const size_t authority = value.find("//");
        if (!Url::IsWellFormed(value) || !IsWebScheme(Url::Scheme(value)) ||
            authority == std::string::npos ||
            value.find_first_of("/?#", authority + 2) != std::string::npos) {
            PathScope scope(ctx, "webHost");
            return ctx.Fail(
                "expected an http or https origin such as \"https://game.example.com\", found " +
                Quoted(host.Value()));
        }
        settings.webHost = value;
    }

    // Stays open to the end of the function, so errors about appLink and webLink are reported
    // beneath "store".
    PathScope storeScope(ctx, "store");
    DataValue store = root.Find("store");
    if (store.IsMissing())
        return ctx.Fail("missing; expected an object with \"appLink\" and \"webLink\"");
    if (auto r = CheckMembers(store, {"appLink", "webLink"}, ctx); !r) return r.TakeError();

    auto appLink = ReadString(store, "appLink", ctx);
    if (!appLink) return appLink.TakeError();
    {
        const std::string scheme = Url::Scheme(appLink.Value());
        // An empty scheme fails at once; then each character must be a to z, so a digit, "+" or
        // "-" is refused, and the refused list is checked last.
        bool plain = !scheme.empty();
        for (char c : scheme) plain = plain && c >= 'a' && c <= 'z';
        for (std::string_view refused : kRefusedStoreSchemes) plain = plain && scheme != refused;
        if (!plain || !Url::IsWellFormed(appLink.Value()) ||
            !HasPlaceholderInQuery(appLink.Value())) {
            PathScope scope(ctx, "appLink");
            return ctx.Fail(
                "expected a link in the store app's own scheme (letters only; not http, https or "
                "file) with {id} once in its query, found " +
                Quoted(appLink.Value()));
        }
        settings.storeAppLink = appLink.Value();
    }

    auto webLink = ReadString(store, "webLink", ctx);
    if (!webLink) return webLink.TakeError();
    // The web form takes two schemes the app link refuses, but has the same placeholder rule
    // because both go through Fill.
    if (!Url::IsWellFormed(webLink.Value()) || !IsWebScheme(Url::Scheme(webLink.Value())) ||
        !HasPlaceholderInQuery(webLink.Value())) {
        PathScope scope(ctx, "webLink");
        return ctx.Fail("expected an http or https link with {id} once in its query, found " +
                        Quoted(webLink.Value()));
    }
    settings.storeWebLink = webLink.Value();
    return settings;
}

Result<BuildSettings> BuildSettings::Load(const std::string& path) {
    // The limit bounds what is read; the path also serves as the place named in Parse's errors.
    auto text = Files::ReadText(path, kMaxFileBytes);
    if (!text) return text.TakeError();
    return Parse(text.Value(), path);
}

std::string BuildSettings::StoreScheme() const {
    return Url::Scheme(storeAppLink);
}

std::string BuildSettings::WebPage(std::string_view path) const {
    std::string out = webHost;
    // "help" and "/help" give the same page, and an empty path gives the host with a slash. Parse
    // has already removed the host's own slash.
    if (path.empty() || path[0] != '/') out += '/';
    out += path;
    return out;
}

std::string BuildSettings::StoreAppLink(std::string_view package) const {
    return Fill(storeAppLink, package);
}

std::string BuildSettings::StoreWebLink(std::string_view package) const {
    return Fill(storeWebLink, package);
}

}  // namespace engine
