/*
 * Runs a chain of callbacks: consent update, consent form if one is required, SDK start, then the
 * first load of the banner, rewarded and interstitial adverts. Each step is started from the
 * callback of the one before, and an error in either consent step is logged and ends the chain
 * there. The later steps are static and find the controllers through their Instance accessors.
 */
#include "game/ads/GDPR.h"

#include "engine/core/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/sdk/AdsSdk.h"
#include "game/ads/BannerScript.h"
#include "game/ads/InterstitialScript.h"
#include "game/ads/RewardScript.h"

namespace game {

void GDPR::Describe(engine::TypeBuilder<GDPR>&) {}

void GDPR::OnFirstFrame() {
    engine::ConsentRequestParameters request;
    engine::Consent::Sdk().Update(request, &GDPR::OnConsentInfoUpdated);
}

void GDPR::OnConsentInfoUpdated(std::optional<engine::FormError> error) {
    // An empty optional means the update succeeded and the form step may follow.
    if (error) {
        engine::Log::Error(error->ToString());
        return;
    }
    engine::Consent::Sdk().LoadAndShowConsentFormIfRequired(&GDPR::OnConsentFormDismissed);
}

void GDPR::OnConsentFormDismissed(std::optional<engine::FormError> error) {
    if (error) {
        engine::Log::Error(error->ToString());
        return;
    }
    InitializeAds();
}

void GDPR::InitializeAds() {
    if (engine::Consent::Sdk().CanRequestAds()) {
        engine::Ads::Sdk().Initialize([](const engine::InitializationStatus&) {
            engine::Log::Info("Mobile Ads SDK initialized");
            StartFormats();
        });
    } else {
        engine::Ads::Sdk().Initialize([](const engine::InitializationStatus&) {
            engine::Log::Info("Mobile Ads SDK initialized without consent");
            StartFormats();
        });
    }
}

void GDPR::StartFormats() {
    // Each format is checked on its own, so a missing controller logs an error and the others
    // still start.
    if (BannerScript* banner = BannerScript::Instance())
        banner->InitializeBannerAds();
    else
        engine::Log::Error("BannerScript.instance is null.");
    if (RewardScript* reward = RewardScript::Instance())
        reward->LoadRewardedAd();
    else
        engine::Log::Error("RewardScript.Instance is null.");
    if (InterstitialScript* inter = InterstitialScript::Instance())
        inter->LoadInterstitialAd();
    else
        engine::Log::Error("InterstitialScript.instance is null.");
}

}  // namespace game
