/*
 * Starts a frame: unscaled time grows by dt and game time by dt times the scale, so 0.02 at scale
 * 0.5 adds 0.01.
 */
#include "engine/core/Time.h"

namespace engine {

void Time::Advance(double dt) {
    if (dt < 0) dt = 0;
    State& s = S();
    ++s.frame;
    s.unscaledDelta = dt;
    s.delta = dt * s.scale;
    s.unscaledNow += dt;
    s.now += s.delta;
}

}  // namespace engine
