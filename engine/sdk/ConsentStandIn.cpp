/*
 * Plays the part of a consent SDK from a profile and a stored answer. Update marks the consent
 * information as updated after a delay; only then can LoadAndShowConsentFormIfRequired find a form
 * to be required, and it either reports an outcome or puts the form up. Answer stores the choice
 * and releases the callback that waited for the form. Tick gives that answer itself when the
 * profile plays the user.
 */
#include "engine/sdk/ConsentStandIn.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/sdk/SdkDelivery.h"

namespace engine {

namespace {
void Trace(const std::string& event, const std::string& more = {}) {
    if (Log::TraceEnabled())
        Log::Trace("ad", event + " consent" + (more.empty() ? "" : " " + more));
}
}  // namespace

struct ConsentStandIn::Core {
    ConsentProfile profile;
    bool playerViews = false;
    bool stateRead = false;
    ConsentState state;
    bool updated = false;  // the last update succeeded
    bool formShowing = false;
    double formShownAt = 0;
    ConsentCallback onDismissed;

    // Reads the file on first use only; from then on the copy in memory is the answer, even if
    // writing it failed.
    ConsentState& State() {
        if (!stateRead) {
            stateRead = true;
            state = ConsentState::Read();
        }
        return state;
    }
    bool FormRequired() {
        return updated && profile.formRequired && State().choice == ConsentChoice::None;
    }
};

ConsentStandIn::ConsentStandIn(ConsentProfile profile, bool playerViews)
    : m_core(std::make_shared<Core>()) {
    m_core->profile = std::move(profile);
    m_core->playerViews = playerViews;
}

ConsentStandIn::~ConsentStandIn() = default;

ConsentStandIn* ConsentStandIn::Current() {
    return dynamic_cast<ConsentStandIn*>(Consent::Existing());
}

const ConsentProfile& ConsentStandIn::Profile() const {
    return m_core->profile;
}

ConsentChoice ConsentStandIn::StoredChoice() const {
    return m_core->State().choice;
}

void ConsentStandIn::Update(const ConsentRequestParameters&, ConsentCallback onDone) {
    Trace("update");
    std::weak_ptr<Core> weak = m_core;
    SdkDelivery::After(m_core->profile.updateSeconds, [weak, onDone = std::move(onDone)] {
        auto core = weak.lock();
        if (!core) return;
        std::optional<FormError> error;
        if (core->profile.updateError) error = FormError{1, *core->profile.updateError};
        // A failed update also cancels an earlier success: no form is required until an update
        // succeeds again.
        core->updated = !error;
        Trace(error ? "update-failed" : "updated");
        if (onDone) onDone(error);
    });
}

void ConsentStandIn::LoadAndShowConsentFormIfRequired(ConsentCallback onDismissed) {
    Trace("form-if-required");
    Core& core = *m_core;
    if (core.formShowing) {
        // One form at a time: a second caller hears at once that it is in hand.
        SdkDelivery::After(0, [onDismissed = std::move(onDismissed)] {
            if (onDismissed) onDismissed(FormError{2, "A consent form is already on screen."});
        });
        return;
    }
    if (!core.FormRequired()) {
        SdkDelivery::After(0, [onDismissed = std::move(onDismissed)] {
            Trace("form-not-required");
            if (onDismissed) onDismissed(std::nullopt);
        });
        return;
    }
    // Checked after FormRequired, so the profile's form error is reported only when a form would
    // have been shown.
    if (core.profile.formError) {
        FormError error{3, *core.profile.formError};
        SdkDelivery::After(0, [error, onDismissed = std::move(onDismissed)] {
            Trace("form-failed");
            if (onDismissed) onDismissed(error);
        });
        return;
    }
    core.formShowing = true;
    core.formShownAt = Time::UnscaledNow();
    core.onDismissed = std::move(onDismissed);
    Trace("form-shown");
}

// Does not depend on Update. Without formRequired it is true at once; otherwise only a stored
// Accepted makes it true, so None and Declined both give false.
bool ConsentStandIn::CanRequestAds() const {
    Core& core = *m_core;
    bool can = !core.profile.formRequired || core.State().choice == ConsentChoice::Accepted;
    Trace("can-request-ads", can ? "true" : "false");
    return can;
}

bool ConsentStandIn::FormShowing() const {
    return m_core->formShowing;
}

Result<void> ConsentStandIn::Answer(bool accept) {
    Core& core = *m_core;
    if (!core.formShowing) return MakeError("no consent form is on screen");
    core.formShowing = false;
    core.State().choice = accept ? ConsentChoice::Accepted : ConsentChoice::Declined;
    core.state.Write();
    Trace(accept ? "form-accepted" : "form-declined");
    SdkDelivery::After(0, [onDismissed = std::move(core.onDismissed)] {
        Trace("form-dismissed");
        if (onDismissed) onDismissed(std::nullopt);
    });
    // A moved-from std::function has an unspecified value, so it is emptied explicitly.
    core.onDismissed = nullptr;
    return {};
}

void ConsentStandIn::Tick() {
    Core& core = *m_core;
    if (!core.formShowing || core.playerViews || core.profile.answer == ConsentAnswer::Wait) return;
    // With answerSeconds 1 and a form shown at 10.0, the first tick at 11.0 or later answers.
    if (Time::UnscaledNow() - core.formShownAt >= core.profile.answerSeconds)
        (void)Answer(core.profile.answer == ConsentAnswer::Accept);
}

}  // namespace engine
