/*
 * Binds the probe's fields and methods to the names that scene data can use, and keeps the call
 * log inside the runtime, so that notes from an ended runtime do not show up in the next.
 */
#include "Probe.h"

#include "engine/core/Runtime.h"
#include "engine/reflect/TypeRegistry.h"

void Probe::Describe(engine::TypeBuilder<Probe>& type) {
    type.Field("label", &Probe::label);
    type.Field("count", &Probe::count);
    type.Field("value", &Probe::value);
    type.Field("target", &Probe::target);
    type.Field("other", &Probe::other);
    type.Field("onFire", &Probe::onFire);
    type.Field("onNumber", &Probe::onNumber);
    type.Field("noteFrames", &Probe::noteFrames);
    type.Method("Fire", &Probe::Fire);
    type.Method("Record", &Probe::Record);
    type.Method("RecordInt", &Probe::RecordInt);
    type.Method("RecordText", &Probe::RecordText);
}

namespace {
struct ProbeCalls {
    std::vector<std::string> calls;
};
}  // namespace

std::vector<std::string>& Probe::Calls() {
    return engine::Runtime::Get<ProbeCalls>().calls;
}

std::vector<std::string> Probe::CallsOf(const std::string& label) {
    std::vector<std::string> out;
    // A match at position 0 is required, so the label "a" picks "a:first" but neither "ab:first"
    // nor "b:a:first".
    for (auto& c : Calls())
        if (c.rfind(label + ":", 0) == 0) out.push_back(c);
    return out;
}

// `what` is taken by value because a coroutine keeps its own copy of such a parameter across the
// wait; a reference could dangle by then.
engine::Sequence Probe::WaitThenNote(float seconds, std::string what) {
    co_await engine::WaitSeconds(seconds);
    Note(what);
}

void RegisterProbe() {
    engine::TypeRegistry::Get().Add<Probe>("TestProbe");
}
