/*
 * Holds the build settings and decides which links may leave the game. Settings loads the
 * content's file on its first call, unless LoadBuildSettings or UseBuildSettings came earlier.
 * OpenLink checks a link, traces it and passes it to the installed opener. Settings and opener
 * live together in the runtime's state.
 */
#include "engine/sdk/Platform.h"

#include <optional>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/sdk/Url.h"
#include "engine/storage/Assets.h"
#include "engine/storage/Files.h"

namespace engine {

namespace {

struct State {
    bool tried = false;
    std::optional<BuildSettings> settings;
    Platform::LinkOpener opener;
};

State& S() {
    return Runtime::Get<State>();
}

}  // namespace

const BuildSettings* Platform::Settings() {
    State& s = S();
    if (!s.tried) {
        // Set before loading, so a failed load is not tried again and its error line appears once.
        s.tried = true;
        const std::string path = Files::Join(Assets::ContentRoot(), BuildSettings::kFileName);
        auto loaded = BuildSettings::Load(path);
        if (loaded)
            s.settings = std::move(loaded.Value());
        else
            Log::Error("no build settings, links stay closed: " + loaded.ErrorText());
    }
    return s.settings ? &*s.settings : nullptr;
}

Result<void> Platform::LoadBuildSettings(const std::string& path) {
    State& s = S();
    // Counts as the one attempt even if it fails: Settings() will not fall back to the content's
    // file afterwards. Settings loaded earlier stay in place on an error.
    s.tried = true;
    auto loaded = BuildSettings::Load(path);
    if (!loaded) return loaded.TakeError();
    s.settings = std::move(loaded.Value());
    return {};
}

void Platform::UseBuildSettings(BuildSettings settings) {
    State& s = S();
    s.tried = true;
    s.settings = std::move(settings);
}

std::string Platform::AppIdentifier() {
    const BuildSettings* settings = Settings();
    return settings ? settings->applicationIdentifier : std::string();
}

bool Platform::IsOpenableLink(const std::string& url) {
    if (!Url::IsWellFormed(url)) return false;
    const std::string scheme = Url::Scheme(url);
    // Decided without the settings, so web links still open when those failed to load.
    if (scheme == "http" || scheme == "https") return true;
    const BuildSettings* settings = Settings();
    return settings && scheme == settings->StoreScheme();
}

bool Platform::OpenLink(const std::string& url) {
    if (!IsOpenableLink(url)) {
        Log::Warning("link refused (only http, https and the store's links open): " +
                     Url::ForLog(url));
        return false;
    }
    Log::Trace("url", url);
    const LinkOpener& opener = S().opener;
    // Without an opener the link counts as opened once it has been traced.
    if (!opener) return true;
    if (!opener(url)) {
        Log::Warning("the system did not open the link " + url);
        return false;
    }
    return true;
}

void Platform::SetLinkOpener(LinkOpener opener) {
    S().opener = std::move(opener);
}

}  // namespace engine
