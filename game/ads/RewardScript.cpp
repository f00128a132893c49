/*
 * Keeps a rewarded advert ready, shows it behind a loading image and adds hints when the SDK
 * reports a reward. LoadRewardedAd and OnAdLoaded fill rewardedAd, ShowRewardedAd plays it, and
 * the close or failure event starts the next load. m_load guards against late load results, and
 * m_rewardPaid against a second payment for the same show. The hint count itself belongs to
 * HintManager, which is looked up at the moment it is needed.
 */
#include "game/ads/RewardScript.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/storage/Prefs.h"
#include "game/hints/HintManager.h"

namespace game {

void RewardScript::Describe(engine::TypeBuilder<RewardScript>& type) {
    type.Field("loadingImage", &RewardScript::loadingImage);
    type.Method("LoadRewardedAd", &RewardScript::LoadRewardedAd);
    type.Method("InitializeRewardedAd", &RewardScript::InitializeRewardedAd);
    type.Method("ShowRewardedAd", &RewardScript::ShowRewardedAd);
    type.Method("GoToReward", &RewardScript::GoToReward);
}

void RewardScript::OnCreated() {
    if (s_instance && s_instance.Get() != this) {
        // Lets OnDestroyed tell this copy from the live controller, whose advert has to be
        // destroyed at the end.
        m_duplicate = true;
        engine::Destroy(Owner());
        return;
    }
    s_instance = engine::Ref<RewardScript>(this);
    engine::KeepAcrossSceneLoads(Owner());
    rewardedId = engine::Ads::UnitIds().rewarded;
}

void RewardScript::OnDestroyed() {
    if (m_duplicate) return;
    if (rewardedAd) rewardedAd->Destroy();
    rewardedAd.reset();
}

void RewardScript::LoadRewardedAd() {
    if (rewardedAd) {
        rewardedAd->Destroy();
        rewardedAd.reset();
    }
    // One load at a time and one retry timer: a load started now replaces both, so start-ups
    // run again and closes cannot pile up loads or retries.
    CancelCallLater("LoadRewardedAd");
    // The number travels with the request. If load 4 is slow and load 5 has been asked for, m_load
    // is 5 and the result of load 4 is thrown away.
    const uint64_t load = ++m_load;
    engine::Log::Info("Loading the rewarded ad.");
    engine::AdRequest request;
    engine::Ads::Sdk().LoadRewardedAd(
        rewardedId, request,
        [self = engine::Ref<RewardScript>(this), load](std::shared_ptr<engine::RewardedAd> ad,
                                                       std::optional<engine::AdError> error) {
            if (self) {
                self->OnAdLoaded(load, std::move(ad), std::move(error));
            } else if (ad) {
                ad->Destroy();  // nobody is left to show it
            }
        });
}

void RewardScript::OnAdLoaded(uint64_t load, std::shared_ptr<engine::RewardedAd> ad,
                              std::optional<engine::AdError> error) {
    if (load != m_load) {
        if (ad) ad->Destroy();  // a newer load has been asked for
        return;
    }
    if (!ad || error) {
        engine::Log::Info("Rewarded Ad failed to load: " + (error ? error->ToString() : ""));
        if (ad) ad->Destroy();
        // Waits before asking again, so a lasting failure such as a lost connection does not turn
        // into a tight loop of requests.
        CallLater("LoadRewardedAd", kRetrySeconds);
        return;
    }
    engine::Log::Info("Rewarded Ad loaded !!");
    rewardedAd = std::move(ad);
    // The handlers are attached before this callback returns, so ShowRewardedAd does not meet a
    // freshly loaded advert without them.
    RewardedAdEvent(rewardedAd);
}

void RewardScript::ShowRewardedAd() {
    if (rewardedAd && rewardedAd->CanShowAd()) {
        // Taken down again by the reward, the close and the failure callbacks.
        SetLoadingImage(true);
        // Cleared before Show, so that a reward reported during the call is not wiped out
        // afterwards.
        m_rewardPaid = false;
        rewardedAd->Show([self = engine::Ref<RewardScript>(this)](const engine::AdReward&) {
            if (self) self->OnUserEarnedReward();
        });
        return;
    }
    engine::Log::Info("Rewarded ad not ready");
    SetLoadingImage(false);
}

void RewardScript::OnUserEarnedReward() {
    if (m_rewardPaid) return;  // one reward per advert watched
    m_rewardPaid = true;
    engine::Log::Info("Give reward to player !!");
    SetLoadingImage(false);
    if (HintManager* hints = HintManager::Instance.Get()) {
        // With 2 hints left the count becomes 5. It is saved at once, while the advert may still
        // be on screen, so the new count is kept even if the app ends before the close event.
        hints->currentHintCount += kRewardHints;
        engine::Prefs::SetInt(HintManager::kHintCountKey, hints->currentHintCount);
        engine::Prefs::Save();
        hints->UpdateHintText();
    }
}

// Attaches the handlers to one advert; they live as long as it does, so a new advert needs its own
// call.
void RewardScript::RewardedAdEvent(const std::shared_ptr<engine::RewardedAd>& ad) {
    if (!ad) return;
    engine::Ref<RewardScript> self(this);
    // Handlers hold the advert weakly: the advert owns them.
    std::weak_ptr<engine::RewardedAd> weak = ad;
    // An event counts while its advert is still the held one. LoadRewardedAd drops the old advert,
    // so a repeated close or failure from it no longer reaches OnClosed or OnFailedToOpen.
    auto current = [self, weak] {
        auto held = weak.lock();
        return self && held && self->rewardedAd == held;
    };
    ad->events.OnAdPaid = [](const engine::AdValue& value) {
        engine::Log::Info("Rewarded ad paid " + std::to_string(value.value) + " " +
                          value.currencyCode + ".");
    };
    ad->events.OnAdImpressionRecorded = [] {
        engine::Log::Info("Rewarded ad recorded an impression.");
    };
    ad->events.OnAdClicked = [] { engine::Log::Info("Rewarded ad was clicked."); };
    ad->events.OnAdFullScreenContentOpened = [] {
        engine::Log::Info("Rewarded ad full screen content opened.");
    };
    ad->events.OnAdFullScreenContentClosed = [self, current] {
        if (self && current()) self->OnClosed();
    };
    ad->events.OnAdFullScreenContentFailed = [self, current](const engine::AdError& error) {
        if (self && current()) self->OnFailedToOpen(error);
    };
}

void RewardScript::OnClosed() {
    // The reload clears rewardedAd, so until the new advert arrives ShowRewardedAd takes its "not
    // ready" path.
    LoadRewardedAd();
    GoToReward();
    // Closing early pays nothing, but the loading image must not stay over the game.
    SetLoadingImage(false);
    engine::Log::Info("Rewarded ad full screen content closed.");
}

// A failed show adds no hints here; it clears the image and gets the next advert.
void RewardScript::OnFailedToOpen(const engine::AdError& error) {
    SetLoadingImage(false);
    engine::Log::Error("Rewarded ad failed to open full screen content with error : " +
                       error.ToString());
    // A full-screen advert shows once: without a fresh one the button would stay "not
    // ready" for the rest of the run.
    LoadRewardedAd();
}

void RewardScript::GoToReward() {
    engine::Log::Info("リワード完了 → ヒント回数を復活");
    if (HintManager* hints = HintManager::Instance.Get())
        hints->ResetHintCount();
    else
        engine::Log::Warning("HintManagerが見つかりませんでした。");
}

void RewardScript::SetLoadingImage(bool shown) {
    // The image may be unset or gone with its scene while this controller lives on, hence the
    // test. Its owner is switched, not the image component alone.
    if (loadingImage) loadingImage->Owner().SetActive(shown);
}

}  // namespace game
