#include "game/hints/HintManager.h"

namespace game {

void HintManager::HideHint() {
    if (hintOverlay) hintOverlay->SetActive(false);
    // FIXME: re-enable the hint targets' colliders and the hint button and canvas input.
    m_isHintActive = false;
}

}  // namespace game
