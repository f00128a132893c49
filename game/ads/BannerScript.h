// The run's single banner controller: once the advertising SDK is started (GDPR) it puts a
// standard banner at the bottom of the screen, and after every later scene load replaces it
// with a fresh one, so each screen makes its own banner request.
#pragma once
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/EventList.h"
#include "engine/core/Ref.h"
#include "engine/reflect/TypeBuilderFwd.h"
#include "engine/sdk/AdsSdk.h"

namespace game {

class BannerScript final : public engine::Behaviour {
public:
    static void Describe(engine::TypeBuilder<BannerScript>& type);

    static BannerScript* Instance() { return s_instance.Get(); }

    void InitializeBannerAds();
    void LoadBannerAds();
    void DestroyBannerAds();
    void HideAds() { DestroyBannerAds(); }

    bool HasBanner() const { return bannerView != nullptr; }

protected:
    void OnCreated() override;
    void OnDestroyed() override;

private:
    void CreateBannerView();
    void ListenToBannerEvents();
    void OnSceneLoaded();

    std::string bannerId;
    std::shared_ptr<engine::BannerView> bannerView;

    static inline engine::Ref<BannerScript> s_instance;
    bool m_duplicate = false;
    engine::ListenerId m_afterLoad = 0;
};

}  // namespace game
