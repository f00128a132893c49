// The advertising SDK as the game sees it: initialise, load interstitial and rewarded
// adverts, show them, and put a banner view on screen. Every callback and event reaches the
// game on the main thread through the main-thread queue, never from inside the call that
// asked for it. The runtime holds one SDK (Ads::Sdk()); without --ads it is the stand-in
// with its default profile.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/sdk/AdTypes.h"

namespace engine {

class FullScreenAd {
public:
    virtual ~FullScreenAd() = default;
    FullScreenAdEvents events;
    virtual bool CanShowAd() const = 0;
    // Releases the advert; it raises no event after this.
    virtual void Destroy() = 0;
    virtual std::optional<ResponseInfo> GetResponseInfo() const = 0;
};

class InterstitialAd : public FullScreenAd {
public:
    // Opened then closed, or failed to open, follow.
    virtual void Show() = 0;
};

class RewardedAd : public FullScreenAd {
public:
    // `onReward` runs when the player has earned the reward (watched to the end).
    virtual void Show(std::function<void(const AdReward&)> onReward) = 0;
};

class BannerView {
public:
    virtual ~BannerView() = default;
    BannerViewEvents events;
    // Loaded or load failed follows; the view shows once an advert has loaded into it.
    virtual void LoadAd(const AdRequest& request) = 0;
    // Takes the banner off the screen; it raises no event after this.
    virtual void Destroy() = 0;
    virtual std::optional<ResponseInfo> GetResponseInfo() const = 0;
};

// Exactly one call: an advert and no error, or no advert and an error.
template <class Ad>
using AdLoadCallback = std::function<void(std::shared_ptr<Ad>, std::optional<AdError>)>;

class AdsSdk {
public:
    virtual ~AdsSdk() = default;
    virtual void Initialize(std::function<void(const InitializationStatus&)> onDone) = 0;
    virtual void LoadInterstitialAd(const std::string& unitId, const AdRequest& request,
                                    AdLoadCallback<InterstitialAd> onLoaded) = 0;
    virtual void LoadRewardedAd(const std::string& unitId, const AdRequest& request,
                                AdLoadCallback<RewardedAd> onLoaded) = 0;
    virtual std::shared_ptr<BannerView> CreateBannerView(const std::string& unitId, AdSize size,
                                                         AdPosition position) = 0;
};

// The advertising network's unit identifiers of this build (content/build_settings.json).
struct AdUnitIds {
    std::string banner;
    std::string interstitial;
    std::string rewarded;
};

class Ads {
public:
    // The runtime's SDK; the stand-in with its default profile until one is installed.
    static AdsSdk& Sdk();
    static void Install(std::unique_ptr<AdsSdk> sdk);
    // The SDK when one was installed or made, else nullptr; never makes one.
    static AdsSdk* Existing();
    static const AdUnitIds& UnitIds();
    static void SetUnitIds(AdUnitIds ids);
};

}  // namespace engine
