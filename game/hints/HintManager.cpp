#include "game/hints/HintManager.h"

#include "engine/core/World.h"
#include "game/stage_play/HiddenObj.h"

namespace game {

void HintManager::HideHint() {
    if (hintOverlay) hintOverlay->SetActive(false);
    // FIXME: re-enable the hint targets' colliders and the hint button and canvas input.
    m_isHintActive = false;
}

void HintManager::SetAllHiddenObjsClickable(bool isEnabled) {
    for (HiddenObj* obj : engine::FindAll<HiddenObj>()) obj->SetClickable(isEnabled);
}

}  // namespace game
