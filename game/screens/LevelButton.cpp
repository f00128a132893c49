/*
 * Ties a button to one level scene. The first frame finds the Button, settles isActive between the
 * shared level flags and scene data, and applies it through SetLevelActive. A press loads the
 * scene by name.
 */
#include "game/screens/LevelButton.h"

#include "engine/core/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/Scenes.h"
#include "game/settings/GlobalSetting.h"

namespace game {

void LevelButton::Describe(engine::TypeBuilder<LevelButton>& type) {
    type.Field("LevelName", &LevelButton::LevelName);
    type.Field("isActive", &LevelButton::isActive);
    type.Method("SetLevelActive", &LevelButton::SetLevelActive);
}

void LevelButton::OnFirstFrame() {
    button = Owner().GetComponent<engine::Button>();
    if (button) {
        engine::Ref<LevelButton> self(this);
        button->onClick.AddListener([self] {
            if (self) self->OpenLevel();
        });
    } else {
        engine::Log::Warning("LevelButton: no Button on '" + Owner().Name() + "'");
    }
    // The stored entry wins over scene data; the first button to meet a level records it.
    if (const bool* stored = GlobalSetting::LevelActiveDic.Find(LevelName))
        isActive = *stored;
    else
        GlobalSetting::LevelActiveDic.Set(LevelName, isActive);
    if (engine::Scenes::IndexOf(LevelName) < 0)
        engine::Log::Warning("LevelButton: the level '" + LevelName +
                             "' is not in the scene list; its button stays off");
    // Comes last because it needs both the button found above and the settled flag.
    SetLevelActive(isActive);
}

void LevelButton::SetLevelActive(bool value) {
    isActive = value;
    // Sets only this button; the shared flags are not written here, so another instance will not
    // see the change.
    if (button) button->SetInteractable(value && engine::Scenes::IndexOf(LevelName) >= 0);
}

void LevelButton::OpenLevel() {
    // The list is checked again on the press, so an unlisted name is never loaded.
    if (engine::Scenes::IndexOf(LevelName) < 0) return;
    engine::Scenes::Load(LevelName);
}

}  // namespace game
