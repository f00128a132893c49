// BuildSettings: what one build of the game is, from build_settings.json in the content:
// the application identifier, the web host of the game's own pages and the store's two
// link forms (its app's own scheme, and its web page), each with "{id}" where the package
// name goes. Its "adUnits" member belongs to the advert settings (AdUnitSettings).
//
//   { "applicationIdentifier": "com.example.game",
//     "webHost": "https://game.example.com",
//     "store": { "appLink": "market://details?id={id}",
//                "webLink": "https://store.example.com/store/apps/details?id={id}" } }
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "engine/core/Result.h"

namespace engine {

struct BuildSettings {
    static constexpr const char* kFileName = "build_settings.json";
    static constexpr size_t kMaxFileBytes = 64 * 1024;
    static constexpr const char* kPackagePlaceholder = "{id}";

    std::string applicationIdentifier;
    std::string webHost;  // scheme and host (and port), without a trailing "/"
    std::string storeAppLink;
    std::string storeWebLink;

    // `where` names the source in errors (file, JSON path, what was expected).
    static Result<BuildSettings> Parse(std::string_view text, const std::string& where);
    static Result<BuildSettings> Load(const std::string& path);

    // The scheme of the store's app links ("market"); links in it may be opened.
    std::string StoreScheme() const;
    // The page at `path` ("/privacy/") on the web host.
    std::string WebPage(std::string_view path) const;
    // The store's links for a package, the name percent-encoded as a query value.
    std::string StoreAppLink(std::string_view package) const;
    std::string StoreWebLink(std::string_view package) const;
};

}  // namespace engine
