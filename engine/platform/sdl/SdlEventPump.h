// Turns the window's SDL events into engine input: mouse buttons, motion and wheel, and
// touches with small, reused finger ids (the first finger down is 0).
#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

union SDL_Event;
struct SDL_Window;

namespace engine {

struct PumpResult {
    bool quit = false;
    bool resized = false;
    bool background = false;  // the app lost focus, was minimised or is being backgrounded
    bool foreground = false;
};

class SdlEventPump {
public:
    explicit SdlEventPump(SDL_Window* window) : m_window(window) {}

    // Drains SDL's queue. pixelWidth/Height are the drawable's size the engine works in.
    PumpResult Pump(int pixelWidth, int pixelHeight);
    void SetPixelSize(int width, int height);

private:
    void Handle(const SDL_Event& event, PumpResult& result);
    int FingerSlot(int64_t touchId, int64_t fingerId, bool create);
    Vector2 FromWindow(int x, int y) const;
    Vector2 FromNormalized(float x, float y) const;
    void CancelTouches();

    struct Finger {
        int64_t touchId;
        int64_t fingerId;
        bool used;
        Vector2 position;
    };
    SDL_Window* m_window;
    int m_pixelWidth = 1, m_pixelHeight = 1;
    float m_scaleX = 1, m_scaleY = 1;  // window points -> drawable pixels
    std::vector<Finger> m_fingers;
};

}  // namespace engine
