// The run's single rewarded-advert controller: keeps one rewarded advert loaded, shows it
// from the reward popup, refills the hints when it closes, and retries a failed load every
// 30 s. The first load comes from the consent and advert start-up (GDPR).
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/TypeBuilderFwd.h"
#include "engine/sdk/AdsSdk.h"
#include "engine/ui/UIImage.h"

namespace game {

class RewardScript final : public engine::Behaviour {
public:
    static void Describe(engine::TypeBuilder<RewardScript>& type);

    static constexpr float kRetrySeconds = 30;
    static constexpr int kRewardHints = 3;

    // The single live controller, or nullptr.
    static RewardScript* Instance() { return s_instance.Get(); }

    engine::Ref<engine::UIImage> loadingImage;

    void LoadRewardedAd();
    void InitializeRewardedAd() { LoadRewardedAd(); }
    void ShowRewardedAd();
    void RewardedAdEvent(const std::shared_ptr<engine::RewardedAd>& ad);
    void GoToReward();

    bool HasLoadedAd() const { return rewardedAd != nullptr; }

protected:
    void OnCreated() override;
    void OnDestroyed() override;

private:
    void OnAdLoaded(uint64_t load, std::shared_ptr<engine::RewardedAd> ad,
                    std::optional<engine::AdError> error);
    void OnUserEarnedReward();
    void OnClosed();
    void OnFailedToOpen(const engine::AdError& error);
    void SetLoadingImage(bool shown);

    std::string rewardedId;
    std::shared_ptr<engine::RewardedAd> rewardedAd;

    static inline engine::Ref<RewardScript> s_instance;
    bool m_duplicate = false;
    uint64_t m_load = 0;        // the newest load; older callbacks are dropped
    bool m_rewardPaid = false;  // for the advert now showing
};

}  // namespace game
