// ConsentStandIn: the consent SDK of desktop and headless runs. A profile (ConsentProfile)
// decides errors and whether a form is required; the stored answer lives in consent.json in
// the data directory (ConsentState). The form is drawn by the platform (SdkOverlay) and
// answered by the player, or, headless, by the profile and a script's "consent" commands.
// Calls and events write "ad EVENT consent" trace lines; callbacks go through SdkDelivery.
#pragma once
#include <memory>

#include "engine/core/Result.h"
#include "engine/sdk/ConsentProfile.h"
#include "engine/sdk/ConsentSdk.h"
#include "engine/sdk/ConsentState.h"

namespace engine {

class ConsentStandIn final : public ConsentSdk {
public:
    ConsentStandIn(ConsentProfile profile, bool playerViews);
    ~ConsentStandIn() override;

    static ConsentStandIn* Current();

    void Update(const ConsentRequestParameters& parameters, ConsentCallback onDone) override;
    void LoadAndShowConsentFormIfRequired(ConsentCallback onDismissed) override;
    bool CanRequestAds() const override;

    bool FormShowing() const;
    // The form's two buttons; an error when no form is on screen.
    Result<void> Answer(bool accept);
    // Once a frame: the headless user's answer.
    void Tick();

    const ConsentProfile& Profile() const;
    ConsentChoice StoredChoice() const;

    struct Core;

private:
    std::shared_ptr<Core> m_core;
};

}  // namespace engine
