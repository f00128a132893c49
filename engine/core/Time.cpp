#include "engine/core/Time.h"

namespace engine {

void Time::Advance(double dt) {
    if (dt < 0) dt = 0;
    ++s_frame;
    s_unscaledDelta = dt;
    s_delta = dt * s_scale;
    s_unscaledNow += dt;
    s_now += s_delta;
}

void Time::Reset() {
    s_delta = s_unscaledDelta = s_now = s_unscaledNow = 0;
    s_scale = 1;
    s_frame = 0;
}

}  // namespace engine
