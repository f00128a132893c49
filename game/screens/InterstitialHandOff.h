// Where the end-of-stage navigation meets the interstitial controller. Until a controller
// installs itself, no advert is ever ready: a due interstitial is skipped and the navigation
// goes on at once.
// FIXME: the interstitial controller (InterstitialScript) installs itself here when it is
// built, registering each InterCounter (SetInterCounter) and showing its loaded advert.
#pragma once

namespace game {

class InterCounter;

class InterstitialController {
public:
    virtual ~InterstitialController() = default;
    // The behaviour to call back (RunPendingAction) when a shown advert closes or fails.
    virtual void SetInterCounter(InterCounter& counter) = 0;
    virtual bool IsInterstitialReady() const = 0;
    virtual void ShowInterstitialAd() = 0;
};

class InterstitialHandOff {
public:
    InterstitialHandOff() = delete;

    // The live controller, or nullptr: none exists yet, tests install a fake.
    static InterstitialController* Instance() { return s_instance; }
    static void SetInstance(InterstitialController* controller) { s_instance = controller; }

private:
    static inline InterstitialController* s_instance = nullptr;
};

}  // namespace game
