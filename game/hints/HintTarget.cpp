#include "game/hints/HintTarget.h"

#include "engine/core/SceneObject.h"
#include "engine/reflect/TypeBuilder.h"
#include "game/hints/HintManager.h"
#include "game/stage_play/HiddenObj.h"

namespace game {

void HintTarget::Describe(engine::TypeBuilder<HintTarget>&) {}

void HintTarget::SetHintManager(HintManager* manager) {
    hintManager = engine::Ref<HintManager>(manager);
}

void HintTarget::OnPress() {
    if (hintManager) {
        hintManager->HideHint();
        hintManager->RemoveTarget(this);
    }
    // A hidden object that hides itself when found is left to do so: hiding it here first
    // would cut its find short (it would never count as found, or not be found at all).
    if (auto* hidden = GetComponent<HiddenObj>();
        hidden && hidden->IsEnabled() && hidden->HideWhenFound && hidden->isClickActionTrigger)
        return;
    Owner().SetActive(false);
}

}  // namespace game
