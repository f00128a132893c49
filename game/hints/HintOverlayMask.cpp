/*
 * The pending flag is cleared before the call, so one enable gives one start, and disabling before
 * the late phase cancels it; without a live manager nothing happens.
 */
#include "game/hints/HintOverlayMask.h"

#include "engine/reflect/TypeBuilder.h"
#include "game/hints/HintManager.h"

namespace game {

void HintOverlayMask::Describe(engine::TypeBuilder<HintOverlayMask>& type) {
    type.Method("ShowHintMask", &HintOverlayMask::ShowHintMask);
}

void HintOverlayMask::ShowHintMask() {
    if (HintManager* hints = HintManager::Instance.Get()) hints->ShowHintMask();
}

void HintOverlayMask::OnLateFrame() {
    if (!m_pending) return;
    m_pending = false;
    ShowHintMask();
}

}  // namespace game
