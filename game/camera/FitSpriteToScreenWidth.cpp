/*
 * Fits the main camera to a sprite's width on the first frame, then hands the resulting size to
 * the scene's CameraView2D, if there is one, as its lower zoom limit.
 */
#include "game/camera/FitSpriteToScreenWidth.h"

#include "engine/platform/Screen.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/render/Camera.h"
#include "game/camera/CameraView2D.h"

namespace game {

void FitSpriteToScreenWidth::Describe(engine::TypeBuilder<FitSpriteToScreenWidth>& type) {
    type.Field("targetSprite", &FitSpriteToScreenWidth::targetSprite);
    type.Method("FitWidthToScreen", &FitSpriteToScreenWidth::FitWidthToScreen);
}

void FitSpriteToScreenWidth::OnFirstFrame() {
    FitWidthToScreen();
    engine::Camera* camera = engine::Camera::Main();
    CameraView2D* view = CameraView2D::instance();
    if (!camera || !view) return;
    // Read after the fit, since the limits derive from it: a size of 8 allows zooming from 8 out
    // to 16.
    float s = camera->OrthographicSize();
    view->SetZoomLimits(s, 2 * s);
    view->ScaleOverflowCamera();
}

void FitSpriteToScreenWidth::FitWidthToScreen() {
    engine::Camera* camera = engine::Camera::Main();
    if (!camera || !targetSprite) return;
    float screenAspect =
        static_cast<float>(engine::Screen::Width()) / static_cast<float>(engine::Screen::Height());
    // Visible width is twice the size times the aspect, solved here for the size. A sprite 9 units
    // wide on a 1080 by 1920 screen gives 9 / 0.5625 / 2 = 8.
    camera->SetOrthographicSize(targetSprite->Bounds().Size().x / screenAspect / 2);
}

}  // namespace game
