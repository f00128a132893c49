#include "engine/sdk/ConsentSdk.h"

#include "engine/core/Runtime.h"
#include "engine/sdk/ConsentStandIn.h"

namespace engine {

namespace {
struct State {
    std::unique_ptr<ConsentSdk> sdk;
};
State& S() {
    return Runtime::Get<State>();
}
}  // namespace

ConsentSdk& Consent::Sdk() {
    State& s = S();
    if (!s.sdk) s.sdk = std::make_unique<ConsentStandIn>(ConsentProfile{}, false);
    return *s.sdk;
}

void Consent::Install(std::unique_ptr<ConsentSdk> sdk) {
    S().sdk = std::move(sdk);
}

ConsentSdk* Consent::Existing() {
    State* s = Runtime::Find<State>();
    return s ? s->sdk.get() : nullptr;
}

}  // namespace engine
