/*
 * Keeps the advertising SDK and the unit identifiers together in one State held by the runtime.
 * Installing an SDK destroys the one before it, so a reference taken from Sdk() must not be kept
 * across an Install.
 */
#include "engine/sdk/AdsSdk.h"

#include "engine/core/Runtime.h"
#include "engine/sdk/AdsStandIn.h"

namespace engine {

namespace {
struct State {
    std::unique_ptr<AdsSdk> sdk;
    AdUnitIds ids;
};
State& S() {
    return Runtime::Get<State>();
}
}  // namespace

AdsSdk& Ads::Sdk() {
    State& s = S();
    if (!s.sdk) s.sdk = std::make_unique<AdsStandIn>(AdProfile{}, false);
    return *s.sdk;
}

void Ads::Install(std::unique_ptr<AdsSdk> sdk) {
    S().sdk = std::move(sdk);
}

AdsSdk* Ads::Existing() {
    State* s = Runtime::Find<State>();
    return s ? s->sdk.get() : nullptr;
}

const AdUnitIds& Ads::UnitIds() {
    return S().ids;
}

void Ads::SetUnitIds(AdUnitIds ids) {
    S().ids = std::move(ids);
}

}  // namespace engine
