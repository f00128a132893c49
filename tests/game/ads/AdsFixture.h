// The hint stage with the three advert controllers and the consent start-up, on stand-in
// SDKs with profiles given as JSON. Lines of interest are read back in the order written.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/sdk/AdsStandIn.h"
#include "engine/sdk/ConsentStandIn.h"
#include "game/ads/BannerScript.h"
#include "game/ads/InterstitialScript.h"
#include "game/ads/RewardScript.h"
#include "game/hints/HintFixture.h"

class AdsFixture : public HintFixture {
protected:
    // Quick loads, so that tests wait for little.
    static constexpr const char* kQuick =
        R"({"initializeSeconds": 0, "banner": {"loadSeconds": 0.1},
        "interstitial": {"loadSeconds": 0.1, "viewer": "wait"},
        "rewarded": {"loadSeconds": 0.1, "viewer": "wait", "viewSeconds": 2}})";

    void Install(const std::string& adProfile, const std::string& consentProfile = "{}") {
        auto ads = engine::AdProfile::Parse(adProfile, "ads.json");
        ASSERT_TRUE(ads.Ok()) << ads.ErrorText();
        auto consent = engine::ConsentProfile::Parse(consentProfile, "consent.json");
        ASSERT_TRUE(consent.Ok()) << consent.ErrorText();
        engine::Ads::Install(std::make_unique<engine::AdsStandIn>(ads.Value(), false));
        engine::Consent::Install(std::make_unique<engine::ConsentStandIn>(consent.Value(), false));
        engine::Ads::SetUnitIds({"unit/banner", "unit/interstitial", "unit/rewarded"});
    }

    // The stage with the interstitial and banner controllers and, with `gdpr`, the start-up.
    void LoadWithAds(bool gdpr = true) {
        extraObjects = R"(, {"id": "interAds", "name": "InterstitialScript",
              "components": [{"type": "InterstitialScript"}]},
            {"id": "bannerAds", "name": "BannerScript", "components": [{"type": "BannerScript"}]})";
        if (gdpr)
            extraObjects += R"(, {"id": "gdpr", "name": "GDPR", "components": [{"type": "GDPR"}]})";
        Load();
    }

    engine::AdsStandIn& Ads() { return *engine::AdsStandIn::Current(); }
    engine::ConsentStandIn& Consent() { return *engine::ConsentStandIn::Current(); }

    // Info and error lines that contain one of `parts`, in order.
    std::vector<std::string> Lines(const std::vector<std::string>& parts) {
        std::vector<std::string> out;
        for (auto& line : m_scene.Log().Lines()) {
            if (line.level == engine::LogLevel::Trace) continue;
            for (auto& p : parts)
                if (line.text.find(p) != std::string::npos) {
                    out.push_back(line.text);
                    break;
                }
        }
        return out;
    }
    int Count(const std::string& text) {
        int n = 0;
        for (auto& line : m_scene.Log().Lines())
            if (line.level != engine::LogLevel::Trace && line.text == text) ++n;
        return n;
    }
    int TraceCount(const std::string& args) {
        int n = 0;
        for (auto& line : m_scene.Log().Lines())
            if (line.level == engine::LogLevel::Trace &&
                line.text.find(" ad " + args) != std::string::npos)
                ++n;
        return n;
    }
    // The hints used up and the reward popup open.
    void OpenRewardPopup() {
        Hints().currentHintCount = 0;
        Hints().UpdateHintText();
        PressHintButton();
        ASSERT_TRUE(Active("RewardPopup"));
    }
};
