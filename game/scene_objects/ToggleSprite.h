// Steps a drawn sprite through a list, one step per call; the first call shows element 1.
#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/TypeBuilderFwd.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/storage/Assets.h"

namespace game {

class ToggleSprite final : public engine::Behaviour {
public:
    static void Describe(engine::TypeBuilder<ToggleSprite>& type);

    engine::Ref<engine::SpriteRenderer> targetSprite;
    bool LoopSprite = false;
    std::vector<engine::Asset<engine::Sprite>> SpriteList;
    int currentIndex = 0;

    void ToggleNextSprite();

protected:
    void OnFirstFrame() override;
};

}  // namespace game
