/*
 * Converts the stored consent answer between a small JSON file and a ConsentState. Read falls back
 * to no answer when the file is missing or unreadable, Parse accepts only a complete version 1
 * object, and Write stores what ToJson gives. Without a data directory Read returns the default,
 * and Write does nothing and reports success.
 */
#include "engine/sdk/ConsentState.h"

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/reflect/DataDocument.h"
#include "engine/sdk/ProfileFields.h"
#include "engine/storage/Files.h"

namespace engine {

Result<ConsentState> ConsentState::Parse(std::string_view text, const std::string& where) {
    auto doc = DataDocument::ParseJson(text);
    if (!doc) return MakeError(where + ": not valid JSON (" + doc.ErrorText() + ")");
    PlainLoadContext ctx(where);
    ProfileFields f(doc.Value().Root(), ctx);
    long long version = 0;
    int consent = -1;
    Result<void> r = f.Check({"version", "consent"});
    if (r) r = f.Int("version", 1, 1, version);
    // Int and Word leave their output untouched when the member is absent, so the starting values
    // 0 here and -1 below mean "missing"; neither can come from an accepted member.
    if (r && version != 1) {
        PathScope scope(ctx, "version");
        r = ctx.Fail("missing; expected 1");
    }
    if (r) r = f.Word("consent", {"accepted", "declined"}, consent);
    if (r && consent < 0) {
        PathScope scope(ctx, "consent");
        r = ctx.Fail("missing; expected \"accepted\" or \"declined\"");
    }
    if (!r) return r.TakeError();
    ConsentState state;
    state.choice = consent == 0 ? ConsentChoice::Accepted : ConsentChoice::Declined;
    return state;
}

std::string ConsentState::ToJson() const {
    switch (choice) {
        case ConsentChoice::Accepted:
            return "{ \"version\": 1, \"consent\": \"accepted\" }\n";
        case ConsentChoice::Declined:
            return "{ \"version\": 1, \"consent\": \"declined\" }\n";
        case ConsentChoice::None:
            break;
    }
    return "{}\n";
}

std::string ConsentState::Path() {
    return Files::Join(Files::DataDir(), kFileName);
}

ConsentState ConsentState::Read() {
    if (Files::DataDir().empty()) return {};
    const std::string path = Path();
    if (!Files::Exists(path)) return {};
    auto text = Files::ReadText(path, kMaxFileBytes);
    // A read error is wrapped in the same result type, so the code below handles a failed read and
    // a failed parse alike.
    auto parsed = text ? Parse(text.Value(), path) : Result<ConsentState>(text.TakeError());
    if (parsed) return parsed.Value();
    auto aside = Files::SetAside(path);
    std::string message = kFileName;
    message += " could not be read (";
    message += parsed.ErrorText();
    message += "); ";
    // Setting the file aside can fail too; that error text then takes the place of the new file
    // name.
    message += aside ? "kept it as " + std::filesystem::path(aside.Value()).filename().string()
                     : aside.ErrorText();
    message += "; consent will be asked again";
    Log::Error(message);
    return {};
}

bool ConsentState::Write() const {
    if (Files::DataDir().empty()) return true;  // a run without storage keeps it in memory
    auto written = Files::WriteAtomic(Path(), ToJson());
    if (!written) {
        std::string message = kFileName;
        message += " could not be written: ";
        message += written.ErrorText();
        Log::Error(message);
    }
    return written.Ok();
}

}  // namespace engine
