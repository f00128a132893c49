/*
 * Keeps one banner controller alive across scene loads and swaps its banner after each load.
 * OnCreated claims the static instance and the unit id, InitializeBannerAds subscribes to the
 * after-load event and loads the first banner, and OnSceneLoaded then takes it down and loads
 * another. Loading has a fixed order: drop the old view, create a new one, attach the handlers,
 * send the request. A null bannerView means there is no banner, and destroying one resets the
 * pointer.
 */
#include "game/ads/BannerScript.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/Scenes.h"

namespace game {

void BannerScript::Describe(engine::TypeBuilder<BannerScript>& type) {
    type.Method("InitializeBannerAds", &BannerScript::InitializeBannerAds);
    type.Method("LoadBannerAds", &BannerScript::LoadBannerAds);
    type.Method("DestroyBannerAds", &BannerScript::DestroyBannerAds);
    type.Method("HideAds", &BannerScript::HideAds);
}

void BannerScript::OnCreated() {
    if (s_instance && s_instance.Get() != this) {
        // The flag tells OnDestroyed that this copy was not the live controller.
        m_duplicate = true;
        engine::Destroy(Owner());
        return;
    }
    s_instance = engine::Ref<BannerScript>(this);
    engine::KeepAcrossSceneLoads(Owner());
    bannerId = engine::Ads::UnitIds().banner;
}

void BannerScript::OnDestroyed() {
    if (m_duplicate) return;
    // The id stays 0 until InitializeBannerAds subscribes, so a controller that was not started
    // has nothing to remove.
    if (m_afterLoad) engine::Scenes::AfterLoad().RemoveListener(m_afterLoad);
    if (bannerView) bannerView->Destroy();
    bannerView.reset();
}

void BannerScript::InitializeBannerAds() {
    // One subscription however often the start-up runs: each scene load replaces the banner
    // once, and one banner stays on screen.
    if (!m_afterLoad)
        m_afterLoad =
            engine::Scenes::AfterLoad().AddListener([self = engine::Ref<BannerScript>(this)] {
                // The captured Ref turns a call that arrives after the controller is gone into a
                // no-op.
                if (self) self->OnSceneLoaded();
            });
    LoadBannerAds();
}

void BannerScript::OnSceneLoaded() {
    // A banner taken down earlier through HideAds comes back here, because hiding leaves the
    // subscription in place.
    DestroyBannerAds();
    LoadBannerAds();
}

void BannerScript::LoadBannerAds() {
    if (bannerView) DestroyBannerAds();
    CreateBannerView();
    // The handlers go on before LoadAd, so an early result or failure still finds them attached.
    ListenToBannerEvents();
    engine::AdRequest request;
    engine::Log::Info("Loading banner Ad!!");
    bannerView->LoadAd(request);
}

void BannerScript::CreateBannerView() {
    engine::Log::Info("Creating banner view");
    if (bannerView) DestroyBannerAds();
    bannerView = engine::Ads::Sdk().CreateBannerView(bannerId, engine::AdSize::Banner(),
                                                     engine::AdPosition::Bottom);
}

void BannerScript::DestroyBannerAds() {
    if (!bannerView) return;
    engine::Log::Info("Destroying banner Ad");
    bannerView->Destroy();
    bannerView.reset();
}

void BannerScript::ListenToBannerEvents() {
    if (!bannerView) return;
    // The view holds these handlers, so a shared pointer captured here would make the view keep
    // itself alive after bannerView is reset.
    std::weak_ptr<engine::BannerView> weak = bannerView;
    bannerView->events.OnBannerAdLoaded = [weak] {
        auto view = weak.lock();
        auto response = view ? view->GetResponseInfo() : std::nullopt;
        engine::Log::Info("Banner view loaded an ad with response : " +
                          (response ? response->ToString() : ""));
    };
    bannerView->events.OnBannerAdLoadFailed = [](const engine::AdError& error) {
        engine::Log::Error("Banner ad failed to load with error code: " +
                           std::to_string(error.GetCode()) + ", message: " + error.GetMessage());
        engine::Log::Error("Response Info: " + (error.response ? error.response->ToString() : ""));
    };
    bannerView->events.OnAdPaid = [](const engine::AdValue& value) {
        engine::Log::Info("Banner view paid " + std::to_string(value.value) + " " +
                          value.currencyCode + ".");
    };
    bannerView->events.OnAdImpressionRecorded = [] {
        engine::Log::Info("Banner view recorded an impression.");
    };
    bannerView->events.OnAdClicked = [] { engine::Log::Info("Banner view was clicked."); };
    bannerView->events.OnAdFullScreenContentOpened = [] {
        engine::Log::Info("Banner view full screen content opened.");
    };
    bannerView->events.OnAdFullScreenContentClosed = [] {
        engine::Log::Info("Banner view full screen content closed.");
    };
}

}  // namespace game
