/*
 * Loads an interstitial ahead of time, shows it on request and lets the waiting navigation go on
 * when it closes or fails. The normal path is LoadInterstitialAd, OnAdLoaded, ShowInterstitialAd,
 * OnOpened and OnClosed, which loads the next advert. m_load numbers the loads so that a late
 * result is dropped, and m_showAskedAt drives the timeout in OnFrame. SetInterCounter has to come
 * before a show, or RunPendingAction has nothing to run.
 */
#include "game/ads/InterstitialScript.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeBuilder.h"
#include "game/screens/InterCounter.h"

namespace game {

void InterstitialScript::Describe(engine::TypeBuilder<InterstitialScript>& type) {
    type.Method("LoadInterstitialAd", &InterstitialScript::LoadInterstitialAd);
    type.Method("InitializeInterstitialAd", &InterstitialScript::InitializeInterstitialAd);
    type.Method("ShowInterstitialAd", &InterstitialScript::ShowInterstitialAd);
}

void InterstitialScript::OnCreated() {
    if (s_instance && s_instance.Get() != this) {
        m_duplicate = true;
        engine::Log::Warning("[Ad] duplicate InterstitialScript destroyed");
        engine::Destroy(Owner());
        return;
    }
    s_instance = engine::Ref<InterstitialScript>(this);
    // The hand-off must be cleared before this object goes away; OnDestroyed and the destructor
    // both see to it.
    InterstitialHandOff::SetInstance(this);
    engine::KeepAcrossSceneLoads(Owner());
    _adUnitId = engine::Ads::UnitIds().interstitial;
}

InterstitialScript::~InterstitialScript() {
    // The comparison matters for a duplicate: its destructor must leave the first controller in
    // the hand-off.
    if (InterstitialHandOff::Instance() == this) InterstitialHandOff::SetInstance(nullptr);
}

void InterstitialScript::OnDestroyed() {
    if (m_duplicate) return;
    if (InterstitialHandOff::Instance() == this) InterstitialHandOff::SetInstance(nullptr);
    if (_interstitialAd) _interstitialAd->Destroy();
    _interstitialAd.reset();
}

bool InterstitialScript::IsReady() const {
    return _interstitialAd && _interstitialAd->CanShowAd();
}

void InterstitialScript::SetInterCounter(InterCounter& counter) {
    // Forwards to the general overload; the captured Ref keeps the callback from reaching a
    // counter that is gone.
    SetInterCounter(counter, [navigation = engine::Ref<InterCounter>(counter)] {
        if (navigation) navigation->RunPendingAction();
    });
}

void InterstitialScript::SetInterCounter(engine::Behaviour& counter,
                                         std::function<void()> runPendingAction) {
    _interCounter = engine::Ref<engine::Behaviour>(counter);
    m_runPendingAction = std::move(runPendingAction);
}

void InterstitialScript::LoadInterstitialAd() {
    if (_interstitialAd) {
        _interstitialAd->Destroy();
        _interstitialAd.reset();
    }
    CancelCallLater("LoadInterstitialAd");  // one load and one retry timer at a time
    // If load 2 starts while load 1 is still under way, m_load is 2, and OnAdLoaded destroys the
    // advert that load 1 brings.
    const uint64_t load = ++m_load;
    engine::Log::Info("Loading the interstitial ad.");
    engine::AdRequest request;
    engine::Ads::Sdk().LoadInterstitialAd(
        _adUnitId, request,
        [self = engine::Ref<InterstitialScript>(this), load](
            std::shared_ptr<engine::InterstitialAd> ad, std::optional<engine::AdError> error) {
            if (self)
                self->OnAdLoaded(load, std::move(ad), std::move(error));
            else if (ad)
                ad->Destroy();
        });
}

void InterstitialScript::OnAdLoaded(uint64_t load, std::shared_ptr<engine::InterstitialAd> ad,
                                    std::optional<engine::AdError> error) {
    if (load != m_load) {
        if (ad) ad->Destroy();
        return;
    }
    // A missing advert and a reported error both count as failure. The retry goes through
    // LoadInterstitialAd, which takes a new number.
    if (!ad || error) {
        engine::Log::Error("interstitial ad failed to load an ad with error : " +
                           (error ? error->ToString() : ""));
        if (ad) ad->Destroy();
        CallLater("LoadInterstitialAd", kRetrySeconds);
        return;
    }
    auto response = ad->GetResponseInfo();
    engine::Log::Info("Interstitial ad loaded with response : " +
                      (response ? response->ToString() : ""));
    _interstitialAd = std::move(ad);
    RegisterEventHandlers(_interstitialAd);
}

void InterstitialScript::ShowInterstitialAd() {
    // This path does not run the pending action, so a caller whose navigation waits for the advert
    // must ask IsInterstitialReady first.
    if (!IsReady()) {
        engine::Log::Info("Ad not ready → skip");
        return;
    }
    // Set before Show, so that an event raised inside Show can still clear it; the other order
    // would start the timeout after the advert had opened or failed.
    m_showAskedAt = engine::Time::UnscaledNow();
    _interstitialAd->Show();
}

void InterstitialScript::OnFrame() {
    // A show asked for at 100.0 is left alone at 104.9; at 105.0 the difference reaches 5 and the
    // show counts as failed.
    if (m_showAskedAt < 0 || engine::Time::UnscaledNow() - m_showAskedAt < kOpenTimeoutSeconds)
        return;
    OnFailedToOpen(engine::AdError{0, "The advert did not open in time.", std::nullopt});
}

void InterstitialScript::RegisterEventHandlers(const std::shared_ptr<engine::InterstitialAd>& ad) {
    engine::Ref<InterstitialScript> self(this);
    std::weak_ptr<engine::InterstitialAd> weak = ad;
    // True while the advert that raised the event is still the one held. After a timeout the old
    // advert has been dropped, so a late close or failure from it cannot run the navigation a
    // second time.
    auto current = [self, weak] {
        auto held = weak.lock();
        return self && held && self->_interstitialAd == held;
    };
    ad->events.OnAdPaid = [](const engine::AdValue& value) {
        engine::Log::Info("Interstitial ad paid " + std::to_string(value.value) + " " +
                          value.currencyCode + ".");
    };
    ad->events.OnAdImpressionRecorded = [] {
        engine::Log::Info("Interstitial ad recorded an impression.");
    };
    ad->events.OnAdClicked = [] { engine::Log::Info("Interstitial ad was clicked."); };
    ad->events.OnAdFullScreenContentOpened = [self, current] {
        engine::Log::Info("Interstitial ad full screen content opened.");
        if (self && current()) self->OnOpened();
    };
    ad->events.OnAdFullScreenContentClosed = [self, current] {
        if (self && current()) self->OnClosed();
    };
    ad->events.OnAdFullScreenContentFailed = [self, current](const engine::AdError& error) {
        if (self && current()) self->OnFailedToOpen(error);
    };
}

void InterstitialScript::OnOpened() {
    // Opening ends the timeout, so the player may keep the advert open for any length of time.
    m_showAskedAt = -1;
}

void InterstitialScript::OnClosed() {
    m_showAskedAt = -1;
    // The reload drops the closed advert first, so a readiness check made by the pending action
    // does not see the spent one.
    LoadInterstitialAd();
    RunPendingAction();
    engine::Log::Info("Closed ★ここが必ず来るか確認");
}

// Reached from the SDK's failure event and from the timeout in OnFrame. Clearing m_showAskedAt
// keeps the timeout from firing again on the next frame.
void InterstitialScript::OnFailedToOpen(const engine::AdError& error) {
    m_showAskedAt = -1;
    engine::Log::Error("Interstitial ad failed to open full screen content with error : " +
                       error.ToString());
    RunPendingAction();
    // The advert is spent; without a fresh one every later break would be skipped.
    LoadInterstitialAd();
}

// The action stays stored after it runs; the next SetInterCounter replaces it.
void InterstitialScript::RunPendingAction() {
    // The navigation of a scene that has been unloaded since is gone, and so is its action.
    if (_interCounter && m_runPendingAction) m_runPendingAction();
}

}  // namespace game
