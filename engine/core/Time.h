// Game time of the running frame. The engine advances it once per frame.
#pragma once
#include <cstdint>

#include "engine/core/Runtime.h"

namespace engine {

class Time {
public:
    static float Delta() { return static_cast<float>(S().delta); }  // scaled
    static float UnscaledDelta() { return static_cast<float>(S().unscaledDelta); }
    static double Now() { return S().now; }  // scaled seconds since start
    static double UnscaledNow() { return S().unscaledNow; }
    static float Scale() { return S().scale; }
    static void SetScale(float scale) { S().scale = scale < 0 ? 0 : scale; }
    static int64_t FrameCount() { return S().frame; }

    // Engine only: start a new frame of unscaled length dt.
    static void Advance(double dt);

private:
    struct State {
        double delta = 0, unscaledDelta = 0, now = 0, unscaledNow = 0;
        float scale = 1;
        int64_t frame = 0;
    };
    static State& S() { return Runtime::Get<State>(); }
};

}  // namespace engine
