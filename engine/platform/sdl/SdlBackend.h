// The desktop backend: an SDL2 window with a 2D renderer, its event pump feeding Input,
// pacing to the display's rate, screenshots, and the audio device.
#pragma once
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/platform/Backend.h"
#include "engine/platform/sdl/FramePacer.h"

struct SDL_Window;
struct SDL_Renderer;

namespace engine {

class SdlEventPump;
class SdlPainter;

struct SdlOptions {
    int width = 540, height = 960;
    bool hasSafeArea = false;
    Rect safeArea;  // engine pixels, origin bottom left
    // Wait for the display's rate after each frame; off for measurements.
    bool paced = true;
    std::string title = "Glimwise";
};

// nullptr, with an error line, when SDL cannot open a window.
std::unique_ptr<Backend> CreateSdlBackend(const SdlOptions& options);
// SDL's per-user data directory for the game (no trailing slash); empty when unavailable.
std::string SdlPrefPath();

class SdlBackend final : public Backend {
public:
    static std::unique_ptr<SdlBackend> Create(const SdlOptions& options);
    ~SdlBackend() override;

    bool IsHeadless() const override { return false; }
    void PumpEvents() override;
    void Render() override;
    bool QuitRequested() const override { return m_quit; }
    bool SaveScreenshot(const std::string& path) override;

    void RequestQuit() { m_quit = true; }
    const std::string& RendererName() const { return m_rendererName; }
    // Seconds the last Render() spent drawing, and handing the frame to the display.
    double LastDrawSeconds() const { return m_drawSeconds; }
    double LastPresentSeconds() const { return m_presentSeconds; }

private:
    SdlBackend() = default;
    void UpdateScreenSize();

    SdlOptions m_options;
    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    std::string m_rendererName;
    std::unique_ptr<SdlEventPump> m_events;
    std::unique_ptr<SdlPainter> m_painter;
    FramePacer m_pacer;
    bool m_audioOpen = false;
    bool m_quit = false;
    bool m_inBackground = false;
    double m_drawSeconds = 0, m_presentSeconds = 0;
};

}  // namespace engine
