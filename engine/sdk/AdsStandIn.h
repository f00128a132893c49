// AdsStandIn: the advertising SDK of desktop and headless runs. A profile (AdProfile)
// decides fill, latency and failures; the adverts it shows are test creatives that the
// platform draws (SdkOverlay) and the player closes, or, headless, the profile's viewer and
// a script's "ad" commands. Every call and every event writes an "ad EVENT FORMAT" trace
// line; every callback goes through SdkDelivery to the main-thread queue.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Result.h"
#include "engine/sdk/AdProfile.h"
#include "engine/sdk/AdsSdk.h"

namespace engine {

class AdsStandIn final : public AdsSdk {
public:
    // `playerViews`: a player looks at the adverts (a window); else the profile's viewer acts.
    AdsStandIn(AdProfile profile, bool playerViews);
    ~AdsStandIn() override;

    // The runtime's SDK when it is this stand-in, else nullptr.
    static AdsStandIn* Current();

    void Initialize(std::function<void(const InitializationStatus&)> onDone) override;
    void LoadInterstitialAd(const std::string& unitId, const AdRequest& request,
                            AdLoadCallback<InterstitialAd> onLoaded) override;
    void LoadRewardedAd(const std::string& unitId, const AdRequest& request,
                        AdLoadCallback<RewardedAd> onLoaded) override;
    std::shared_ptr<BannerView> CreateBannerView(const std::string& unitId, AdSize size,
                                                 AdPosition position) override;

    // What is on screen, for drawing and for the viewer's commands.
    struct FullScreenView {
        AdFormat format = AdFormat::Interstitial;
        double secondsLeft = 0;  // of the rewarded countdown
        bool earned = false;
    };
    std::optional<FullScreenView> Showing() const;
    // Screen pixels (origin bottom left) of every banner with a loaded advert in it.
    std::vector<Rect> BannerRects() const;

    // The viewer: an error when there is nothing to act on.
    Result<void> CloseShowing();
    Result<void> EarnReward();
    Result<void> Click();  // the advert on screen, else the banner
    void FailNextShow();

    // Once a frame: the rewarded countdown and the headless viewer.
    void Tick();

    const AdProfile& Profile() const;

    struct Core;

private:
    std::shared_ptr<Core> m_core;
};

}  // namespace engine
