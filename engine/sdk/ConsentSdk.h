// The user-consent SDK as the game sees it: update the consent information, show the
// consent form when one is required, and say whether adverts may be requested. Callbacks
// reach the game on the main thread through the main-thread queue, never from inside the
// call. The runtime holds one (Consent::Sdk()); without --consent it is the stand-in with
// its default profile.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace engine {

struct FormError {
    int code = 0;
    std::string message;
    const std::string& ToString() const { return message; }
};

// Default parameters; the game changes none of them.
struct ConsentRequestParameters {};

using ConsentCallback = std::function<void(std::optional<FormError>)>;

class ConsentSdk {
public:
    virtual ~ConsentSdk() = default;
    virtual void Update(const ConsentRequestParameters& parameters, ConsentCallback onDone) = 0;
    // Calls back once the form was dismissed, or at once (next frame) when none is required.
    virtual void LoadAndShowConsentFormIfRequired(ConsentCallback onDismissed) = 0;
    virtual bool CanRequestAds() const = 0;
};

class Consent {
public:
    static ConsentSdk& Sdk();
    static void Install(std::unique_ptr<ConsentSdk> sdk);
    static ConsentSdk* Existing();
};

}  // namespace engine
