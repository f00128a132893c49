// Game time of the running frame. The engine advances it once per frame.
#pragma once
#include <cstdint>

namespace engine {

class Time {
public:
    static float Delta() { return static_cast<float>(s_delta); }  // scaled
    static float UnscaledDelta() { return static_cast<float>(s_unscaledDelta); }
    static double Now() { return s_now; }  // scaled seconds since start
    static double UnscaledNow() { return s_unscaledNow; }
    static float Scale() { return s_scale; }
    static void SetScale(float scale) { s_scale = scale < 0 ? 0 : scale; }
    static int64_t FrameCount() { return s_frame; }

    // Engine only: start a new frame of unscaled length dt.
    static void Advance(double dt);
    static void Reset();

private:
    static inline double s_delta = 0, s_unscaledDelta = 0, s_now = 0, s_unscaledNow = 0;
    static inline float s_scale = 1;
    static inline int64_t s_frame = 0;
};

}  // namespace engine
