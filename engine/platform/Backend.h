// The platform seam: a window with a renderer and audio device (platform/sdl), or nothing
// at all (platform/headless). The engine asks it for events once per frame and to draw.
#pragma once
#include <string>

namespace engine {

class Backend {
public:
    virtual ~Backend() = default;

    virtual bool IsHeadless() const = 0;
    // Moves this frame's platform events into Input (and Screen, on a resize).
    virtual void PumpEvents() = 0;
    // Draws the world and the UI (no-op headless).
    virtual void Render() = 0;
    // The window was closed, or the script said quit.
    virtual bool QuitRequested() const = 0;
    // Writes a PNG of the last drawn frame; false with a log line when it cannot.
    virtual bool SaveScreenshot(const std::string& path) {
        (void)path;
        return false;
    }
};

}  // namespace engine
