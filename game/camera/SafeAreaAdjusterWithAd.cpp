/*
 * Moves two panels clear of the screen's unsafe edges and of a banner's height. Screen values are
 * in pixels and panel positions in canvas units, so the insets are divided by the canvas's scale
 * factor.
 */
#include "game/camera/SafeAreaAdjusterWithAd.h"

#include "engine/core/SceneObject.h"
#include "engine/platform/Screen.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/ui/Canvas.h"

namespace game {

namespace {

// The search starts at the object itself and climbs through its parents, so the innermost canvas
// wins.
engine::Canvas* NearestCanvas(engine::SceneObject& object) {
    for (engine::Transform* t = &object.Transform(); t; t = t->Parent())
        if (auto* canvas = t->Owner().GetComponent<engine::Canvas>()) return canvas;
    return nullptr;
}

}  // namespace

void SafeAreaAdjusterWithAd::Describe(engine::TypeBuilder<SafeAreaAdjusterWithAd>& type) {
    type.Field("topPanel", &SafeAreaAdjusterWithAd::topPanel);
    type.Field("bottomPanel", &SafeAreaAdjusterWithAd::bottomPanel);
    type.Field("adBannerHeight", &SafeAreaAdjusterWithAd::adBannerHeight);
    type.Field("adBannerHeightDp", &SafeAreaAdjusterWithAd::adBannerHeightDp);
    type.Method("ApplySafeArea", &SafeAreaAdjusterWithAd::ApplySafeArea);
}

float SafeAreaAdjusterWithAd::BannerHeightPixels() const {
    // At 320 dots per inch, 50 density-independent pixels make 100 screen pixels.
    if (adBannerHeightDp > 0) return adBannerHeightDp * engine::Screen::Dpi() / 160;
    return adBannerHeight;
}

void SafeAreaAdjusterWithAd::ApplySafeArea() {
    engine::Canvas* canvas = NearestCanvas(Owner());
    if (!canvas) return;  // a scene that puts this outside a canvas has nothing to place
    float k = canvas->ScaleFactor();
    // Written this way round, the test turns away a NaN as well as zero and negative scales before
    // the divisions.
    if (!(k > 0)) return;
    engine::Rect safe = engine::Screen::SafeArea();
    if (topPanel) {
        // The safe area is measured from the bottom: on a 1920 pixel screen, y 60 and height 1760
        // leave 100 at the top. With scale 2 and a panel 80 high, its centre goes to -40 - 50 =
        // -90.
        float topInset = static_cast<float>(engine::Screen::Height()) - (safe.y + safe.height);
        engine::Vector2 p = topPanel->AnchoredPosition();
        topPanel->SetAnchoredPosition({p.x, -topPanel->SizeDelta().y / 2 - topInset / k});
    }
    if (bottomPanel) {
        engine::Vector2 p = bottomPanel->AnchoredPosition();
        bottomPanel->SetAnchoredPosition(
            {p.x, safe.y / k + BannerHeightPixels() / k + bottomPanel->SizeDelta().y / 2});
    }
}

}  // namespace game
