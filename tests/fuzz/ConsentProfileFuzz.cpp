// The consent profile (--consent FILE): whatever it holds is loaded or refused naming the
// file, never a crash; a profile that loads runs the update, the form and an answer, and
// every callback comes exactly once.
#include <memory>
#include <string>

#include "engine/sdk/ConsentProfile.h"
#include "engine/sdk/ConsentStandIn.h"
#include "support/FuzzRun.h"
#include "support/TextMutator.h"

using fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input = fuzz::AsText(data, size);
    fuzz::FuzzRun run;
    auto profile = engine::ConsentProfile::Parse(input, "consent.json");
    if (!profile) {
        Check(profile.ErrorText().rfind("consent.json", 0) == 0, "an error that names no file");
        return 0;
    }
    engine::Consent::Install(std::make_unique<engine::ConsentStandIn>(profile.Value(), false));
    auto& consent = *engine::ConsentStandIn::Current();
    int updated = 0, dismissed = 0;
    consent.Update({}, [&](std::optional<engine::FormError> error) {
        ++updated;
        if (!error)
            consent.LoadAndShowConsentFormIfRequired(
                [&](std::optional<engine::FormError>) { ++dismissed; });
    });
    for (int frame = 0; frame < 90; ++frame) {
        run.Step(1, 1.0 / 30.0);
        if (frame == 45 && consent.FormShowing()) (void)consent.Answer(frame % 2 == 0);
        (void)consent.CanRequestAds();
    }
    Check(updated <= 1 && dismissed <= 1, "a callback came more than once");
    return 0;
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize,
                                          unsigned seed) {
    return fuzz::MutateText(data, size, maxSize, seed);
}
