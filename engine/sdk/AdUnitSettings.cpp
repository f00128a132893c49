/*
 * Reads the advert unit ids out of a JSON settings file and checks their form. Load fetches the
 * text and Parse does the rest, stopping at the first error.
 */
#include "engine/sdk/AdUnitSettings.h"

#include <utility>

#include "engine/reflect/DataDocument.h"
#include "engine/sdk/ProfileFields.h"
#include "engine/storage/Files.h"

namespace engine {

namespace {
bool IsUnitId(const std::string& id) {
    if (id.empty() || id.size() > 100) return false;
    for (char c : id)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '/' || c == '_' || c == '.' || c == ':' || c == '~' || c == '-'))
            return false;
    return true;
}
}  // namespace

Result<AdUnitIds> AdUnitSettings::Parse(std::string_view text, const std::string& where) {
    auto doc = DataDocument::ParseJson(text);
    if (!doc) return MakeError(where + ": not valid JSON (" + doc.ErrorText() + ")");
    PlainLoadContext ctx(where);
    DataValue root = doc.Value().Root();
    // Only the root's type is checked: other keys beside "adUnits" are accepted, while inside that
    // section unknown ones fail.
    if (!root.IsObject())
        return ctx.Fail(std::string("expected an object, found ") + detail::KindName(root));
    AdUnitIds ids;
    DataValue units = root.Find("adUnits");
    if (units.IsMissing()) return ids;
    PathScope scope(ctx, "adUnits");
    ProfileFields f(units, ctx);
    if (auto r = f.Check({"banner", "interstitial", "rewarded"}); !r) return r.TakeError();
    for (auto [name, out] :
         {std::pair{"banner", &ids.banner}, std::pair{"interstitial", &ids.interstitial},
          std::pair{"rewarded", &ids.rewarded}}) {
        // The limit is wider than IsUnitId's 100, so an id of 150 characters gets past it and
        // receives the more exact message below.
        if (auto r = f.Text(name, 1000, *out); !r) return r.TakeError();
        // An empty id is accepted and leaves that format without a unit.
        if (!out->empty() && !IsUnitId(*out)) {
            PathScope member(ctx, name);
            return ctx.Fail("expected 1 to 100 letters, digits and /_.:~- characters");
        }
    }
    return ids;
}

Result<AdUnitIds> AdUnitSettings::Load(const std::string& path) {
    auto text = Files::ReadText(path, kMaxFileBytes);
    if (!text) return MakeError("build settings " + text.ErrorText());
    return Parse(text.Value(), path);
}

}  // namespace engine
