// Where the end-of-stage navigation meets the interstitial controller. The run's controller
// (InterstitialScript) installs itself when it is created and takes itself out when it is
// destroyed; while none is installed no advert is ever ready, so a due interstitial is
// skipped and the navigation goes on at once.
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

    // The live controller, or nullptr: none exists (yet or any more), tests install a fake.
    static InterstitialController* Instance() { return s_instance; }
    static void SetInstance(InterstitialController* controller) { s_instance = controller; }

private:
    static inline InterstitialController* s_instance = nullptr;
};

}  // namespace game
