// On the reward popup: what its two buttons call. The reward button asks for a rewarded
// advert; the close button closes the popup through the run's hint manager.
#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/reflect/TypeBuilderFwd.h"
#include "engine/storage/Assets.h"

namespace game {

class RewardButtonHandler final : public engine::Behaviour {
public:
    static void Describe(engine::TypeBuilder<RewardButtonHandler>& type);

    engine::Asset<engine::AudioClip> clickClip;
    engine::Asset<engine::AudioClip> swish_closeClip;

    void OnRewardButtonPressed();
    void OnHideRewardPopup();
};

}  // namespace game
