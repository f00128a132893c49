// The advert unit identifiers of this build, from the "adUnits" member of
// content/build_settings.json:
//
//   { "adUnits": { "banner": "…", "interstitial": "…", "rewarded": "…" } }
//
// Each identifier is 1 to 100 letters, digits and "/_.:~-" (it goes into log and trace
// lines). Other members of the file belong to other settings and are left alone here.
// FIXME: fold into the build settings loader once both read the same file.
#pragma once
#include <string>
#include <string_view>

#include "engine/core/Result.h"
#include "engine/sdk/AdsSdk.h"

namespace engine {

class AdUnitSettings {
public:
    static constexpr const char* kFileName = "build_settings.json";
    static constexpr size_t kMaxFileBytes = 64 * 1024;

    static Result<AdUnitIds> Parse(std::string_view text, const std::string& where);
    static Result<AdUnitIds> Load(const std::string& path);
};

}  // namespace engine
