/*
 * Opens the window, renderer, event pump, painter and audio for a desktop run, and releases them
 * in the destructor. Each frame PumpEvents drains SDL's queue into Input and acts on the flags
 * that come back, then Render draws, presents and, when paced, sleeps out the rest of the frame.
 * UpdateScreenSize keeps Screen, the safe area and the pump's coordinate conversion on the same
 * pixel size; it runs once at creation and again after a resize.
 */
#include "engine/platform/sdl/SdlBackend.h"

#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/PngImage.h"
#include "engine/platform/Screen.h"
#include "engine/platform/sdl/SdlAudio.h"
#include "engine/platform/sdl/SdlEventPump.h"
#include "engine/platform/sdl/SdlLinkOpener.h"
#include "engine/platform/sdl/SdlPainter.h"
#include "engine/sdk/Platform.h"
#include "engine/storage/Prefs.h"

namespace engine {

std::unique_ptr<Backend> CreateSdlBackend(const SdlOptions& options) {
    return SdlBackend::Create(options);
}

std::string SdlPrefPath() {
    // SDL hands over an allocated string, which is copied and then freed with SDL_free. On failure
    // the result is an empty path, which callers must test for.
    char* raw = SDL_GetPrefPath("Glimwise", "Glimwise");
    if (!raw) {
        Log::Error(std::string("no per-user data directory: ") + SDL_GetError());
        return {};
    }
    std::string path(raw);
    SDL_free(raw);
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

std::unique_ptr<SdlBackend> SdlBackend::Create(const SdlOptions& options) {
    // One tap is one press: no mouse events made up from touches, nor touches from the mouse.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // "1" selects linear filtering. SDL reads this hint when a texture is created, so it has to be
    // set before the painter makes any.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // The software renderer presents straight to the window, not through a GL texture
    // (which on a software GL costs more than the frame's drawing).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // The backend object is made only after this succeeds, because its destructor shuts the same
    // subsystems down and the two calls must balance.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error(std::string("window: SDL could not start: ") + SDL_GetError());
        return nullptr;
    }
    // From here on an early return is enough to clean up: the destructor releases whatever has
    // been created so far and skips the null members.
    std::unique_ptr<SdlBackend> backend(new SdlBackend());
    backend->m_options = options;
    // A width or height of zero or less falls back to the default, each on its own: 0 x 800 opens
    // as 540 x 800.
    int width = options.width > 0 ? options.width : 540;
    int height = options.height > 0 ? options.height : 960;
    backend->m_window =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         width, height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
    if (!backend->m_window) {
        Log::Error(std::string("window: cannot open a window: ") + SDL_GetError());
        return nullptr;  // the destructor shuts SDL's video down again
    }
    Uint32 flags = SDL_RENDERER_ACCELERATED | (options.paced ? SDL_RENDERER_PRESENTVSYNC : 0);
    backend->m_renderer = SDL_CreateRenderer(backend->m_window, -1, flags);
    // Second try without acceleration or vertical-blank wait; the pacer alone then holds the frame
    // rate.
    if (!backend->m_renderer)
        backend->m_renderer = SDL_CreateRenderer(backend->m_window, -1, SDL_RENDERER_SOFTWARE);
    if (!backend->m_renderer) {
        Log::Error(std::string("window: no renderer: ") + SDL_GetError());
        return nullptr;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(backend->m_renderer, &info) == 0) backend->m_rendererName = info.name;
    SDL_SetRenderDrawBlendMode(backend->m_renderer, SDL_BLENDMODE_BLEND);

    SDL_DisplayMode mode;
    int display = SDL_GetWindowDisplayIndex(backend->m_window);
    // Stays at 60 when the display is unknown or reports a refresh rate of 0.
    double hz = 60;
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
        hz = mode.refresh_rate;
    backend->m_pacer.SetRate(hz);

    // The pump has to exist before UpdateScreenSize, which passes it the pixel size.
    backend->m_events = std::make_unique<SdlEventPump>(backend->m_window);
    backend->m_painter = std::make_unique<SdlPainter>(backend->m_renderer);
    backend->UpdateScreenSize();
    backend->m_audioOpen = OpenSdlAudio();
    if (Runtime::Exists()) Platform::SetLinkOpener(OpenLinkOnDesktop);
    Log::Info("window " + std::to_string(Screen::Width()) + "x" + std::to_string(Screen::Height()) +
              ", renderer " + backend->m_rendererName);
    return backend;
}

// The order matters: audio closes first, which stops the device thread, then the painter goes
// before its renderer and the renderer before its window. It also runs on a half-built backend, so
// each step copes with a missing member.
SdlBackend::~SdlBackend() {
    if (Runtime::Exists()) Platform::SetLinkOpener(nullptr);
    if (m_audioOpen) CloseSdlAudio();
    m_painter.reset();  // its textures belong to the renderer
    if (m_renderer) SDL_DestroyRenderer(m_renderer);
    if (m_window) SDL_DestroyWindow(m_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlBackend::UpdateScreenSize() {
    int w = 0, h = 0;
    // The renderer's output size is preferred because drawing happens in its pixels; the window
    // size stands in when that query fails or gives nothing usable.
    if (SDL_GetRendererOutputSize(m_renderer, &w, &h) != 0 || w <= 0 || h <= 0)
        SDL_GetWindowSize(m_window, &w, &h);
    Screen::SetSize(w, h);
    if (m_options.hasSafeArea) {
        // The given area, kept inside a window that may since have shrunk.
        Rect a = m_options.safeArea;
        float x0 = Clamp(a.x, 0, static_cast<float>(Screen::Width()));
        float y0 = Clamp(a.y, 0, static_cast<float>(Screen::Height()));
        // The far edge is clamped no lower than the near one, so the size never goes negative. An
        // area at x 500, 100 wide, gives 500 to 540 in a 540 pixel window, and 400 to 400, width
        // 0, once the window is 400 wide.
        float x1 = Clamp(a.x + a.width, x0, static_cast<float>(Screen::Width()));
        float y1 = Clamp(a.y + a.height, y0, static_cast<float>(Screen::Height()));
        Screen::SetSafeArea({x0, y0, x1 - x0, y1 - y0});
    } else {
        Screen::ClearSafeArea();  // desktop windows have no notch
    }
    m_events->SetPixelSize(Screen::Width(), Screen::Height());
}

void SdlBackend::PumpEvents() {
    PumpResult result = m_events->Pump(Screen::Width(), Screen::Height());
    // Applied after the queue is drained, so several size changes in one pump cost a single
    // update.
    if (result.resized) UpdateScreenSize();
    if (result.quit) m_quit = true;
    if (result.foreground) m_inBackground = false;
    // Losing focus and being minimized can both report background; the flag makes that one save,
    // until a foreground event clears it.
    if (result.background && !m_inBackground) {
        // The system may end a backgrounded app without another word.
        m_inBackground = true;
        Prefs::Save();
    }
}

void SdlBackend::Render() {
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 start = SDL_GetPerformanceCounter();
    m_painter->Draw();
    Uint64 drawn = SDL_GetPerformanceCounter();
    SDL_RenderPresent(m_renderer);
    Uint64 presented = SDL_GetPerformanceCounter();
    // With vertical-blank waiting on, that wait counts as present time. The pacer's sleep below is
    // in neither figure.
    m_drawSeconds = static_cast<double>(drawn - start) / freq;
    m_presentSeconds = static_cast<double>(presented - drawn) / freq;
    if (m_options.paced) m_pacer.Wait();
}

bool SdlBackend::SaveScreenshot(const std::string& path) {
    // The back buffer is undefined after presenting, so the frame is drawn again; nothing
    // has moved since it was last shown.
    m_painter->Draw();
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(m_renderer, &w, &h);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24);
    if (!surface) {
        Log::Error("screenshot " + path + ": " + SDL_GetError());
        return false;
    }
    // Rows go by the surface's pitch, not 3 * w: SDL pads them to four bytes, so 541 pixels take
    // 1623 bytes in a 1624 byte row. The save below needs the same pitch.
    bool ok = SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_RGB24, surface->pixels,
                                   surface->pitch) == 0;
    if (!ok) Log::Error("screenshot " + path + ": " + SDL_GetError());
    if (ok) {
        auto saved = PngImage::Save(path, w, h, false, static_cast<const uint8_t*>(surface->pixels),
                                    surface->pitch);
        if (!saved) Log::Error("screenshot " + saved.ErrorText());
        ok = saved.Ok();
    }
    SDL_FreeSurface(surface);
    if (ok) Log::Info("screenshot " + path);
    return ok;
}

}  // namespace engine
