// Platform: the phone platform's system services for the game: the application identifier
// and opening a link in the browser or the store app. Links open only for http, https and
// the store's own scheme (build settings); anything else is refused with a warning. Every
// link that is opened leaves a "url URL" trace line; the desktop backend hands it on to the
// system opener, a headless run stops there.
#pragma once
#include <functional>
#include <string>

#include "engine/core/Result.h"
#include "engine/sdk/BuildSettings.h"

namespace engine {

class Platform {
public:
    Platform() = delete;

    // True when the system took the link.
    using LinkOpener = std::function<bool(const std::string& url)>;

    // The build settings: content build_settings.json, read on first use. Null, with one
    // error line per run, when the file is missing or refused.
    static const BuildSettings* Settings();
    // Reads `path` now (start-up; a refused file is the caller's to report).
    static Result<void> LoadBuildSettings(const std::string& path);
    static void UseBuildSettings(BuildSettings settings);

    // The running application's package name; empty without build settings.
    static std::string AppIdentifier();
    // False (and a warning) for a refused link.
    static bool OpenLink(const std::string& url);
    static bool IsOpenableLink(const std::string& url);
    // The desktop backend's opener; none (the default) opens nothing.
    static void SetLinkOpener(LinkOpener opener);
};

}  // namespace engine
