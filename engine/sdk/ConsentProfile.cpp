#include "engine/sdk/ConsentProfile.h"

#include "engine/reflect/DataDocument.h"
#include "engine/sdk/ProfileFields.h"
#include "engine/storage/Files.h"

namespace engine {

namespace {
constexpr size_t kMaxText = 200;

// Leaves `out` unset when the member is absent; an empty string in the file still sets it and so
// counts as an error.
Result<void> OptionalText(ProfileFields& f, const char* name, std::optional<std::string>& out) {
    if (f.Member(name).IsMissing()) return {};
    std::string text;
    if (auto r = f.Text(name, kMaxText, text); !r) return r;
    out = text;
    return {};
}
}  // namespace

Result<ConsentProfile> ConsentProfile::Parse(std::string_view text, const std::string& where) {
    auto doc = DataDocument::ParseJson(text);
    if (!doc) return MakeError(where + ": not valid JSON (" + doc.ErrorText() + ")");
    PlainLoadContext ctx(where);
    ProfileFields f(doc.Value().Root(), ctx);
    ConsentProfile profile;
    int answer = static_cast<int>(profile.answer);
    Result<void> r = f.Check(
        {"updateSeconds", "updateError", "formRequired", "formError", "answer", "answerSeconds"});
    if (r) r = f.Number("updateSeconds", 0, kMaxSeconds, profile.updateSeconds);
    if (r) r = OptionalText(f, "updateError", profile.updateError);
    if (r) r = f.Bool("formRequired", profile.formRequired);
    if (r) r = OptionalText(f, "formError", profile.formError);
    // Word gives an index into this list, so its order must match ConsentAnswer: "wait" is index
    // 2, which casts to Wait.
    if (r) r = f.Word("answer", {"accept", "decline", "wait"}, answer);
    if (r) r = f.Number("answerSeconds", 0, kMaxSeconds, profile.answerSeconds);
    if (!r) return r.TakeError();
    profile.answer = static_cast<ConsentAnswer>(answer);
    return profile;
}

Result<ConsentProfile> ConsentProfile::Load(const std::string& path) {
    auto text = Files::ReadText(path, kMaxFileBytes);
    if (!text) return MakeError("consent profile " + text.ErrorText());
    return Parse(text.Value(), path);
}

}  // namespace engine
