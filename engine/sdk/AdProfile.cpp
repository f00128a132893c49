/*
 * Turns a JSON profile into an AdProfile, starting from the defaults its constructor sets and
 * overwriting what the file gives. Load reads the text with a size limit and passes it to Parse,
 * which handles the top level and calls ReadFormat for each advert format. The first error ends
 * the parse and no partial profile is returned.
 */
#include "engine/sdk/AdProfile.h"

#include "engine/reflect/DataDocument.h"
#include "engine/sdk/ProfileFields.h"
#include "engine/storage/Files.h"

namespace engine {

namespace {

constexpr size_t kMaxText = 200;

// `format` arrives holding its defaults, so a section left out changes nothing and is no error.
Result<void> ReadFormat(DataValue root, const char* name, AdFormatProfile& format,
                        LoadContext& ctx) {
    DataValue value = root.Find(name);
    if (value.IsMissing()) return {};
    PathScope scope(ctx, name);
    ProfileFields f(value, ctx);
    if (auto r = f.Check({"fill", "loadSeconds", "error", "showFails", "showError", "viewer",
                          "viewSeconds", "paid"});
        !r)
        return r;
    // Each further read runs only if the ones before it succeeded, so `r` keeps the first error.
    Result<void> r = f.Bool("fill", format.fill);
    if (r) r = f.Number("loadSeconds", 0, AdProfile::kMaxSeconds, format.loadSeconds);
    if (r) r = f.Bool("showFails", format.showFails);
    if (r) r = f.Text("showError", kMaxText, format.showErrorMessage);
    // Word works on an int, so the order of the words must follow AdViewer: "close-early" is 1,
    // the value of CloseEarly.
    int viewer = static_cast<int>(format.viewer);
    if (r) r = f.Word("viewer", {"watch", "close-early", "wait"}, viewer);
    format.viewer = static_cast<AdViewer>(viewer);
    if (r) r = f.Number("viewSeconds", 0, AdProfile::kMaxSeconds, format.viewSeconds);
    if (!r) return r;
    if (DataValue error = f.Member("error"); !error.IsMissing()) {
        PathScope errorScope(ctx, "error");
        ProfileFields e(error, ctx);
        // Int fills a long long; the upper limit of 1000000 lets the result fit back into the int
        // field.
        long long code = format.errorCode;
        if (r = e.Check({"code", "message"}); !r) return r;
        if (r = e.Int("code", 0, 1000000, code); !r) return r;
        if (r = e.Text("message", kMaxText, format.errorMessage); !r) return r;
        format.errorCode = static_cast<int>(code);
    }
    if (DataValue paid = f.Member("paid"); !paid.IsMissing()) {
        PathScope paidScope(ctx, "paid");
        ProfileFields p(paid, ctx);
        long long micros = format.paidMicros;
        if (r = p.Check({"micros", "currency"}); !r) return r;
        // The limit equals one million whole currency units, which needs more than 32 bits.
        if (r = p.Int("micros", 0, 1000000000000LL, micros); !r) return r;
        if (r = p.Text("currency", 8, format.currencyCode); !r) return r;
        format.paidMicros = micros;
    }
    return {};
}

}  // namespace

Result<AdProfile> AdProfile::Parse(std::string_view text, const std::string& where) {
    auto doc = DataDocument::ParseJson(text);
    if (!doc) return MakeError(where + ": not valid JSON (" + doc.ErrorText() + ")");
    PlainLoadContext ctx(where);
    DataValue root = doc.Value().Root();
    ProfileFields f(root, ctx);
    AdProfile profile;
    if (auto r = f.Check({"initializeSeconds", "banner", "interstitial", "rewarded"}); !r)
        return r.TakeError();
    if (auto r = f.Number("initializeSeconds", 0, kMaxSeconds, profile.initializeSeconds); !r)
        return r.TakeError();
    if (auto r = ReadFormat(root, "banner", profile.banner, ctx); !r) return r.TakeError();
    if (auto r = ReadFormat(root, "interstitial", profile.interstitial, ctx); !r)
        return r.TakeError();
    if (auto r = ReadFormat(root, "rewarded", profile.rewarded, ctx); !r) return r.TakeError();
    return profile;
}

Result<AdProfile> AdProfile::Load(const std::string& path) {
    auto text = Files::ReadText(path, kMaxFileBytes);
    if (!text) return MakeError("advert profile " + text.ErrorText());
    return Parse(text.Value(), path);
}

}  // namespace engine
