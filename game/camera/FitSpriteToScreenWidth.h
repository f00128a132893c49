// Sizes the main camera on the first frame so that a sprite's width fills the screen's
// width, and gives the 2D stage camera zoom limits from that size out to twice it.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/TypeBuilderFwd.h"
#include "engine/render/SpriteRenderer.h"

namespace game {

class FitSpriteToScreenWidth final : public engine::Behaviour {
public:
    static void Describe(engine::TypeBuilder<FitSpriteToScreenWidth>& type);

    engine::Ref<engine::SpriteRenderer> targetSprite;

    void FitWidthToScreen();

protected:
    void OnFirstFrame() override;
};

}  // namespace game
