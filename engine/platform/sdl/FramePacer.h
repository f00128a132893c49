// Holds the loop to the display's rate when presenting does not wait for the vertical
// blank (software renderer, virtual X servers).
#pragma once
#include <cstdint>

namespace engine {

class FramePacer {
public:
    void SetRate(double hz);
    double Rate() const { return m_hz; }
    // Call once per frame after presenting; sleeps away what is left of the frame's slot.
    void Wait();
    // Seconds spent sleeping in the last Wait().
    double LastWait() const { return m_lastWait; }

private:
    double m_hz = 60;
    uint64_t m_next = 0;  // performance-counter tick of the next frame's start
    double m_lastWait = 0;
};

}  // namespace engine
