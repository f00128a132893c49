/*
 * Handles the popup's OK button and the reset button it reveals. The first frame restores the
 * reset button's visibility from the stored flag; OK hides the panel, shows the button and stores
 * the flag for later visits.
 */
#include "game/screens/GameClearPopup.h"

#include "engine/reflect/TypeBuilder.h"
#include "game/screens/ProgressKeys.h"
#include "game/services/AudioManager.h"

namespace game {

void GameClearPopup::Describe(engine::TypeBuilder<GameClearPopup>& type) {
    type.Field("okButton", &GameClearPopup::okButton);
    type.Field("popupPanel", &GameClearPopup::popupPanel);
    type.Field("resetButton", &GameClearPopup::resetButton);
    type.Field("clickClip", &GameClearPopup::clickClip);
    type.Method("OnOkButtonClicked", &GameClearPopup::OnOkButtonClicked);
}

void GameClearPopup::OnFirstFrame() {
    if (okButton)
        okButton->onClick.AddListener([self = engine::Ref<GameClearPopup>(this)] {
            if (self) self->OnOkButtonClicked();
        });
    if (resetButton) resetButton->SetActive(ProgressKeys::ResetButtonShown() == 1);
}

void GameClearPopup::OnOkButtonClicked() {
    if (popupPanel) popupPanel->SetActive(false);
    // The flag is stored only where there is a button to reveal; without one the stored value
    // stays as it was.
    if (resetButton) {
        resetButton->SetActive(true);
        ProgressKeys::SetResetButtonShown(1);
    }
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayFx("click", clickClip);
}

}  // namespace game
