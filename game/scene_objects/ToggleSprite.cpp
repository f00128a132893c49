/*
 * Moves currentIndex on by one and shows that element of SpriteList, wrapping or stopping at the
 * end. The renderer is the assigned one or, failing that, the one found on the same object in the
 * first frame.
 */
#include "game/scene_objects/ToggleSprite.h"

#include "engine/reflect/FieldChecks.h"
#include "engine/reflect/TypeBuilder.h"

namespace game {

void ToggleSprite::Describe(engine::TypeBuilder<ToggleSprite>& type) {
    type.Field("targetSprite", &ToggleSprite::targetSprite);
    type.Field("LoopSprite", &ToggleSprite::LoopSprite);
    type.Field("SpriteList", &ToggleSprite::SpriteList);
    type.Field("currentIndex", &ToggleSprite::currentIndex, engine::NumbersIn{0, 1000000});
    type.Method("ToggleNextSprite", &ToggleSprite::ToggleNextSprite);
}

void ToggleSprite::OnFirstFrame() {
    if (!targetSprite)
        targetSprite = engine::Ref<engine::SpriteRenderer>(GetComponent<engine::SpriteRenderer>());
}

void ToggleSprite::ToggleNextSprite() {
    if (!targetSprite || SpriteList.empty()) return;
    int count = static_cast<int>(SpriteList.size());
    ++currentIndex;
    // With three sprites, index 2 becomes 3 and then 0 when looping, or 2 again when not.
    if (currentIndex >= count) currentIndex = LoopSprite ? 0 : count - 1;
    if (currentIndex < 0) currentIndex = 0;
    targetSprite->SetSprite(SpriteList[static_cast<size_t>(currentIndex)]);
}

}  // namespace game
