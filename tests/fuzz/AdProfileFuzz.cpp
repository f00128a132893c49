// The advert profile (--ads FILE) and the advert unit identifiers of build_settings.json:
// whatever a file holds is loaded or refused naming the file, never a crash; a profile that
// loads drives every advert format through load, show, reward, click and close.
#include <memory>
#include <string>

#include "engine/sdk/AdProfile.h"
#include "engine/sdk/AdUnitSettings.h"
#include "engine/sdk/AdsStandIn.h"
#include "support/FuzzRun.h"
#include "support/TextMutator.h"

using fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input = fuzz::AsText(data, size);
    fuzz::FuzzRun run;
    auto units = engine::AdUnitSettings::Parse(input, "build_settings.json");
    if (!units) Check(units.ErrorText().rfind("build_settings.json", 0) == 0, units.ErrorText());
    auto profile = engine::AdProfile::Parse(input, "ads.json");
    if (!profile) {
        Check(profile.ErrorText().rfind("ads.json", 0) == 0, "an error that names no file");
        return 0;
    }
    // Latencies up to an hour: the run looks at the first second only.
    engine::Ads::Install(std::make_unique<engine::AdsStandIn>(profile.Value(), false));
    auto& ads = *engine::AdsStandIn::Current();
    std::shared_ptr<engine::RewardedAd> rewarded;
    std::shared_ptr<engine::InterstitialAd> interstitial;
    int calls = 0;
    ads.Initialize([&](const engine::InitializationStatus&) { ++calls; });
    ads.LoadRewardedAd("unit/r", {}, [&](auto ad, auto error) {
        Check(!ad != !error, "a load gave both an advert and an error, or neither");
        rewarded = ad;
    });
    ads.LoadInterstitialAd("unit/i", {}, [&](auto ad, auto error) {
        Check(!ad != !error, "a load gave both an advert and an error, or neither");
        interstitial = ad;
    });
    auto banner =
        ads.CreateBannerView("unit/b", engine::AdSize::Banner(), engine::AdPosition::Bottom);
    banner->LoadAd({});
    int rewards = 0;
    for (int frame = 0; frame < 60; ++frame) {
        run.Step(1, 1.0 / 60.0);
        if (rewarded && rewarded->CanShowAd())
            rewarded->Show([&](const engine::AdReward&) { ++rewards; });
        if (interstitial && interstitial->CanShowAd()) interstitial->Show();
        if (frame == 20) (void)ads.EarnReward();
        if (frame == 30) (void)ads.Click();
        if (frame == 40) (void)ads.CloseShowing();
        (void)ads.BannerRects();
    }
    Check(rewards <= 1, "one rewarded advert paid more than once");
    banner->Destroy();
    return 0;
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize,
                                          unsigned seed) {
    return fuzz::MutateText(data, size, maxSize, seed);
}
