/*
 * Sets a UI element's anchors to the safe area's share of the screen, and does so again when the
 * area differs from the one last seen.
 */
#include "game/camera/SafeAreaController.h"

#include "engine/platform/Screen.h"
#include "engine/reflect/TypeBuilder.h"

namespace game {

void SafeAreaController::Describe(engine::TypeBuilder<SafeAreaController>& type) {
    type.Method("ApplySafeArea", &SafeAreaController::ApplySafeArea);
}

void SafeAreaController::OnCreated() {
    // The panel must be fetched first: ApplySafeArea remembers the area even without a panel, and
    // would then skip the same area later.
    panel = engine::Ref<engine::LayoutRect>(GetComponent<engine::LayoutRect>());
    ApplySafeArea();
}

void SafeAreaController::ApplySafeArea() {
    engine::Rect area = engine::Screen::SafeArea();
    if (area == lastSafeArea) return;
    lastSafeArea = area;
    if (!panel) return;
    float w = static_cast<float>(engine::Screen::Width());
    float h = static_cast<float>(engine::Screen::Height());
    // Proportions of the screen, so a resize with the same safe area needs nothing new.
    panel->SetAnchorMin({area.x / w, area.y / h});
    // On a 1000 by 2000 screen, a full-width area from y 100 with height 1800 gives anchors (0,
    // 0.05) and (1, 0.95).
    panel->SetAnchorMax({(area.x + area.width) / w, (area.y + area.height) / h});
}

}  // namespace game
