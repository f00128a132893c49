// Keeps an image (a picture with words in it) in the current display language.
#pragma once
#include "engine/core/Ref.h"
#include "engine/reflect/TypeBuilderFwd.h"
#include "engine/ui/UIImage.h"
#include "game/settings/LanguageAssetTracker.h"
#include "game/settings/MultiLanguageModel.h"

namespace game {

class MultiLanguageImageTracker final
    : public LanguageAssetTracker<MultiLanguageImageModel, engine::Asset<engine::Sprite>> {
public:
    static void Describe(engine::TypeBuilder<MultiLanguageImageTracker>& type);

protected:
    void FindTarget() override;
    void Show(const engine::Asset<engine::Sprite>& sprite) override;

private:
    engine::Ref<engine::UIImage> TargetImage;
};

}  // namespace game
