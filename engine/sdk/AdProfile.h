// AdProfile: how the advertising stand-in's network and viewer behave (--ads FILE):
//
//   { "initializeSeconds": 0.2,
//     "banner":       { "fill": true, "loadSeconds": 0.5 },
//     "interstitial": { "fill": true, "loadSeconds": 1, "showFails": false,
//                       "viewer": "watch", "viewSeconds": 3 },
//     "rewarded":     { "fill": true, "loadSeconds": 1, "viewer": "watch", "viewSeconds": 5,
//                       "error": { "code": 3, "message": "No fill." } } }
//
// Every member may be left out. "fill": false makes every load of the format fail with
// "error"; "showFails" makes every show fail to open. "viewer" is what a headless run's
// viewer does once an advert is on screen: "watch" (to the end of "viewSeconds", then
// close), "close-early" (close halfway, no reward) or "wait" (until a script's ad command);
// in a window the player decides. "viewSeconds" is also the rewarded countdown.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Result.h"

namespace engine {

enum class AdViewer { Watch, CloseEarly, Wait };

struct AdFormatProfile {
    bool fill = true;
    double loadSeconds = 0.5;
    int errorCode = 3;
    std::string errorMessage = "No fill.";
    bool showFails = false;
    std::string showErrorMessage = "The advert could not be shown.";
    AdViewer viewer = AdViewer::Watch;
    double viewSeconds = 5;
    int64_t paidMicros = 1200;
    std::string currencyCode = "USD";
};

struct AdProfile {
    static constexpr size_t kMaxFileBytes = 64 * 1024;
    static constexpr double kMaxSeconds = 3600;

    AdProfile() {
        banner.viewSeconds = 0;
        interstitial.loadSeconds = rewarded.loadSeconds = 1;
        interstitial.viewSeconds = 3;
    }

    double initializeSeconds = 0.2;
    AdFormatProfile banner;
    AdFormatProfile interstitial;
    AdFormatProfile rewarded;

    // `where` names the source in errors (file, JSON path, what was expected).
    static Result<AdProfile> Parse(std::string_view text, const std::string& where);
    static Result<AdProfile> Load(const std::string& path);
};

}  // namespace engine
