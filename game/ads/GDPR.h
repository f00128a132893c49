// Gathers the user's consent for advertising and then starts the advertising SDK and the
// three advert formats (banner, rewarded, interstitial), on its first frame. The chain runs
// each time a scene holding it starts; the controllers it starts must exist by then.
#pragma once
#include <optional>

#include "engine/core/Behaviour.h"
#include "engine/reflect/TypeBuilderFwd.h"
#include "engine/sdk/ConsentSdk.h"

namespace game {

class GDPR final : public engine::Behaviour {
public:
    static void Describe(engine::TypeBuilder<GDPR>& type);

protected:
    void OnFirstFrame() override;

private:
    // The steps after the first hold nothing of this behaviour: a chain that outlives its
    // scene (the player left the title meanwhile) still starts the adverts.
    static void OnConsentInfoUpdated(std::optional<engine::FormError> error);
    static void OnConsentFormDismissed(std::optional<engine::FormError> error);
    static void InitializeAds();
    static void StartFormats();
};

}  // namespace game
