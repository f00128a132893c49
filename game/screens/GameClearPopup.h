// The congratulation popup of the title screen after the last stage; its OK reveals the
// reset button of the settings panel, for this and every later title visit.
#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/TypeBuilderFwd.h"
#include "engine/storage/Assets.h"
#include "engine/ui/Button.h"

namespace game {

class GameClearPopup final : public engine::Behaviour {
public:
    static void Describe(engine::TypeBuilder<GameClearPopup>& type);

    static constexpr const char* ResetButtonShownKey = "RESET_BUTTON_SHOWN";

    engine::Ref<engine::Button> okButton;
    engine::Ref<engine::SceneObject> popupPanel;
    engine::Ref<engine::SceneObject> resetButton;
    engine::Asset<engine::AudioClip> clickClip;

    void OnOkButtonClicked();

protected:
    void OnFirstFrame() override;
};

}  // namespace game
