/*
 * Connects the shared language tracking to the image component on the same object.
 */
#include "game/settings/MultiLanguageImageTracker.h"

#include "engine/reflect/TypeBuilder.h"

namespace game {

void MultiLanguageImageTracker::Describe(engine::TypeBuilder<MultiLanguageImageTracker>& type) {
    type.Field("LanguageValue", &MultiLanguageImageTracker::LanguageValue);
}

void MultiLanguageImageTracker::FindTarget() {
    TargetImage = engine::Ref<engine::UIImage>(GetComponent<engine::UIImage>());
}

void MultiLanguageImageTracker::Show(const engine::Asset<engine::Sprite>& sprite) {
    // With no image found, a language change passes without effect.
    if (TargetImage) TargetImage->SetSprite(sprite);
}

}  // namespace game
