// Steps a scene and notes when each probe call appears, in seconds after the start.
#pragma once
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Time.h"
#include "support/Probe.h"
#include "support/SceneFixture.h"

struct TimedCall {
    double time;
    std::string call;
    bool operator==(const TimedCall& o) const {
        return call == o.call && std::fabs(time - o.time) < 1e-3;
    }
};

inline std::ostream& operator<<(std::ostream& out, const TimedCall& c) {
    return out << c.call << "@" << c.time;
}

inline bool IsLifecycleCall(const std::string& call) {
    static const char* kLifecycle[] = {"created",  "enabled",   "first", "frame",
                                       "disabled", "destroyed", "press", "release"};
    for (const char* word : kLifecycle)
        if (call.size() > std::strlen(word) &&
            call.compare(call.size() - std::strlen(word), std::string::npos, word) == 0 &&
            call[call.size() - std::strlen(word) - 1] == ':')
            return true;
    return false;
}

// The calls of probe `label` made by event lists (its lifecycle calls left out).
inline std::vector<std::string> ListCalls(const std::string& label) {
    std::vector<std::string> out;
    for (const std::string& call : Probe::CallsOf(label))
        if (!IsLifecycleCall(call)) out.push_back(call);
    return out;
}

// Runs `actions` (seconds after now -> what to do) and steps up to `until` seconds, returning
// the probe calls made from now on with the time of the frame that made them.
inline std::vector<TimedCall> RunTimeline(
    SceneFixture& scene, double until, std::multimap<double, std::function<void()>> actions = {}) {
    std::vector<TimedCall> out;
    const double start = engine::Time::Now();
    size_t seen = Probe::Calls().size();
    auto note = [&] {
        for (; seen < Probe::Calls().size(); ++seen)
            if (!IsLifecycleCall(Probe::Calls()[seen]))
                out.push_back({std::round((engine::Time::Now() - start) * 1000) / 1000,
                               Probe::Calls()[seen]});
    };
    auto next = actions.begin();
    while (engine::Time::Now() - start < until - 1e-6) {
        for (; next != actions.end() && next->first <= engine::Time::Now() - start + 1e-6; ++next)
            next->second();
        note();
        scene.Step();
        note();
    }
    return out;
}
