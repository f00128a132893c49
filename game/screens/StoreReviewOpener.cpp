/*
 * Opens the store at a button press: first the store app link, then, three frames later, the web
 * link with the review suffix. The package name is the override when one is set, else the app's
 * own identifier. Without build settings or a package name the press ends after the click sound.
 */
#include "game/screens/StoreReviewOpener.h"

#include "engine/reflect/TypeBuilder.h"
#include "engine/sdk/Platform.h"
#include "game/services/AudioManager.h"

namespace game {

void StoreReviewOpener::Describe(engine::TypeBuilder<StoreReviewOpener>& type) {
    type.Field("androidPackageNameOverride", &StoreReviewOpener::androidPackageNameOverride);
    type.Field("clickClip", &StoreReviewOpener::clickClip);
    type.Method("OpenStoreReviewPage", &StoreReviewOpener::OpenStoreReviewPage);
}

void StoreReviewOpener::OpenStoreReviewPage() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayFx("click", clickClip);
    const std::string pkg = androidPackageNameOverride.empty() ? engine::Platform::AppIdentifier()
                                                               : androidPackageNameOverride;
    const engine::BuildSettings* settings = engine::Platform::Settings();
    if (!settings || pkg.empty()) return;
    engine::Platform::OpenLink(settings->StoreAppLink(pkg));
    StartSequence(OpenPlayWebFallback(pkg));
}

// Takes the name by value because the sequence outlives the call that starts it: a reference to
// the caller's local string would dangle after the first wait.
engine::Sequence StoreReviewOpener::OpenPlayWebFallback(std::string pkg) {
    for (int frame = 0; frame < 3; ++frame) co_await engine::NextFrame();
    // The settings are fetched and tested again instead of carrying the earlier pointer across the
    // frames.
    if (const engine::BuildSettings* settings = engine::Platform::Settings())
        engine::Platform::OpenLink(settings->StoreWebLink(pkg) + kReviewSuffix);
}

}  // namespace game
