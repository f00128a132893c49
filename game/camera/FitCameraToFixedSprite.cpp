/*
 * Works out the orthographic size, half the visible height in world units, at which a picture of
 * spriteWidth by spriteHeight fits the screen, and sets it on the main camera.
 */
#include "game/camera/FitCameraToFixedSprite.h"

#include "engine/platform/Screen.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/render/Camera.h"

namespace game {

void FitCameraToFixedSprite::Describe(engine::TypeBuilder<FitCameraToFixedSprite>& type) {
    type.Field("spriteWidth", &FitCameraToFixedSprite::spriteWidth);
    type.Field("spriteHeight", &FitCameraToFixedSprite::spriteHeight);
    type.Method("AdjustCameraToShowWholeSprite",
                &FitCameraToFixedSprite::AdjustCameraToShowWholeSprite);
}

void FitCameraToFixedSprite::AdjustCameraToShowWholeSprite() {
    engine::Camera* camera = engine::Camera::Main();
    // A height of zero or less would spoil the division below, so the camera then keeps its size.
    if (!camera || spriteHeight <= 0) return;
    float pictureAspect = spriteWidth / spriteHeight;
    // On a 1080 by 1920 screen the aspect is 0.5625 against 0.833 for a 1000 by 1200 picture, so
    // the width decides: 600 * 0.833 / 0.5625 is about 889.
    float screenAspect =
        static_cast<float>(engine::Screen::Width()) / static_cast<float>(engine::Screen::Height());
    // A relatively wider screen shows the whole height; otherwise the whole width shows.
    float size = screenAspect > pictureAspect ? spriteHeight / 2
                                              : spriteHeight / 2 * pictureAspect / screenAspect;
    camera->SetOrthographicSize(size);
}

}  // namespace game
