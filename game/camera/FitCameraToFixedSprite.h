// Sizes the main camera on the first frame so that a picture of a fixed size in world units
// is wholly visible, whatever the screen's aspect.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/reflect/TypeBuilderFwd.h"

namespace game {

class FitCameraToFixedSprite final : public engine::Behaviour {
public:
    static void Describe(engine::TypeBuilder<FitCameraToFixedSprite>& type);

    float spriteWidth = 1000;
    float spriteHeight = 1200;

    void AdjustCameraToShowWholeSprite();

protected:
    void OnFirstFrame() override { AdjustCameraToShowWholeSprite(); }
};

}  // namespace game
