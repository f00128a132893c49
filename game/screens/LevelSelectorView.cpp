/*
 * Connects the back button on the first frame and loads the cover scene when it is pressed.
 */
#include "game/screens/LevelSelectorView.h"

#include "engine/core/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/Scenes.h"
#include "game/screens/ProgressKeys.h"

namespace game {

void LevelSelectorView::Describe(engine::TypeBuilder<LevelSelectorView>& type) {
    type.Field("BackToTitleBtn", &LevelSelectorView::BackToTitleBtn);
}

void LevelSelectorView::OnFirstFrame() {
    // A missing button is only logged: the screen still runs, but without this way back.
    if (!BackToTitleBtn) {
        engine::Log::Warning("LevelSelectorView: no BackToTitleBtn set on '" + Owner().Name() +
                             "'");
        return;
    }
    engine::Ref<LevelSelectorView> self(this);
    BackToTitleBtn->onClick.AddListener([self] {
        if (self) self->BackToTitleFunc();
    });
}

void LevelSelectorView::BackToTitleFunc() {
    engine::Scenes::Load(SceneNames::Cover);
}

}  // namespace game
