// The run's single interstitial controller: keeps one interstitial advert loaded, shows it
// when the end-of-stage navigation says one is due, and hands the waiting navigation back
// when the advert closes or fails to open. A failed load is retried every 30 s; the first
// load comes from the consent and advert start-up (GDPR).
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/TypeBuilderFwd.h"
#include "engine/sdk/AdsSdk.h"
#include "game/screens/InterstitialHandOff.h"

namespace game {

class InterstitialScript final : public engine::Behaviour, public InterstitialController {
public:
    static void Describe(engine::TypeBuilder<InterstitialScript>& type);

    static constexpr float kRetrySeconds = 30;
    // An advert asked to show that has neither opened nor failed by then counts as failed,
    // so the navigation waiting for it goes on.
    static constexpr double kOpenTimeoutSeconds = 5;

    static InterstitialScript* Instance() { return s_instance.Get(); }

    bool IsReady() const;
    // The end-of-stage navigation created last; called back while it lives.
    void SetInterCounter(InterCounter& counter) override;
    bool IsInterstitialReady() const override { return IsReady(); }
    // The navigation to call back: `runPendingAction` runs only while `counter` lives.
    void SetInterCounter(engine::Behaviour& counter, std::function<void()> runPendingAction);
    void LoadInterstitialAd();
    void InitializeInterstitialAd() { LoadInterstitialAd(); }
    void ShowInterstitialAd() override;

    // Takes itself out of the hand-off also when freed without being torn down.
    ~InterstitialScript() override;

protected:
    void OnCreated() override;
    void OnFrame() override;
    void OnDestroyed() override;

private:
    void OnAdLoaded(uint64_t load, std::shared_ptr<engine::InterstitialAd> ad,
                    std::optional<engine::AdError> error);
    void RegisterEventHandlers(const std::shared_ptr<engine::InterstitialAd>& ad);
    void OnOpened();
    void OnClosed();
    void OnFailedToOpen(const engine::AdError& error);
    void RunPendingAction();

    std::string _adUnitId;
    engine::Ref<engine::Behaviour> _interCounter;
    std::function<void()> m_runPendingAction;
    std::shared_ptr<engine::InterstitialAd> _interstitialAd;

    static inline engine::Ref<InterstitialScript> s_instance;
    bool m_duplicate = false;
    uint64_t m_load = 0;
    // Unscaled time of a show that has not opened yet; negative when none is waiting.
    double m_showAskedAt = -1;
};

}  // namespace game
