#include "engine/platform/sdl/FramePacer.h"

#include <SDL.h>

namespace engine {

void FramePacer::SetRate(double hz) {
    m_hz = hz >= 10 && hz <= 500 ? hz : 60;
    m_next = 0;
}

void FramePacer::Wait() {
    const uint64_t freq = SDL_GetPerformanceFrequency();
    const uint64_t period = static_cast<uint64_t>(static_cast<double>(freq) / m_hz);
    uint64_t now = SDL_GetPerformanceCounter();
    m_lastWait = 0;
    if (m_next == 0 || now > m_next + period) {
        // First frame, or a long stall: start a new schedule instead of racing to catch up.
        m_next = now + period;
        return;
    }
    // Under a working vertical-blank wait the frame ends within a millisecond of its slot,
    // and sleeping that sliver away would only eat into the next frame.
    const uint64_t oneMs = freq / 1000;
    if (now + oneMs < m_next) {
        SDL_Delay(static_cast<Uint32>((m_next - now) * 1000 / freq));
        uint64_t after = SDL_GetPerformanceCounter();
        m_lastWait = static_cast<double>(after - now) / static_cast<double>(freq);
        now = after;
    }
    m_next += period;
    if (m_next < now) m_next = now + period;
}

}  // namespace engine
