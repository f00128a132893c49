#include "game/ads/RewardButtonHandler.h"

#include "engine/reflect/TypeBuilder.h"
#include "game/ads/RewardScript.h"
#include "game/hints/HintManager.h"
#include "game/services/AudioManager.h"

namespace game {

void RewardButtonHandler::Describe(engine::TypeBuilder<RewardButtonHandler>& type) {
    type.Field("clickClip", &RewardButtonHandler::clickClip);
    type.Field("swish_closeClip", &RewardButtonHandler::swish_closeClip);
    type.Method("OnRewardButtonPressed", &RewardButtonHandler::OnRewardButtonPressed);
    type.Method("OnHideRewardPopup", &RewardButtonHandler::OnHideRewardPopup);
}

void RewardButtonHandler::OnRewardButtonPressed() {
    RewardScript* reward = RewardScript::Instance();
    if (!reward) return;  // no controller: not even the sound
    reward->ShowRewardedAd();
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayFx("click", clickClip);
}

void RewardButtonHandler::OnHideRewardPopup() {
    // The manager lives for the whole run; without one there is no popup state to undo.
    if (HintManager* hints = HintManager::Instance.Get()) hints->HideRewardPopup();
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayFx("close", swish_closeClip);
}

}  // namespace game
