// The review button: opens the game's page in the store app and, three frames later, the
// store's web page too, for a device without the store app.
#pragma once
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Sequence.h"
#include "engine/reflect/TypeBuilderFwd.h"
#include "engine/storage/Assets.h"

namespace game {

class StoreReviewOpener final : public engine::Behaviour {
public:
    static void Describe(engine::TypeBuilder<StoreReviewOpener>& type);

    static constexpr const char* kReviewSuffix = "&reviewId=0";

    std::string androidPackageNameOverride;
    engine::Asset<engine::AudioClip> clickClip;

    void OpenStoreReviewPage();

private:
    engine::Sequence OpenPlayWebFallback(std::string pkg);
};

}  // namespace game
