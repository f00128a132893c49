/*
 * Drains SDL's event queue and translates it: pointer, wheel and finger events go to Input in
 * engine pixels, while quit, resize and focus changes come back as flags for the caller to act on.
 * Fingers are tracked in a table of slots, whose index is the finger number Input sees. Both
 * coordinate conversions depend on the pixel size, which must be current before events are
 * handled.
 */
#include "engine/platform/sdl/SdlEventPump.h"

#include <SDL.h>

#include "engine/core/Math.h"
#include "engine/input/Input.h"

namespace engine {

namespace {

// Other buttons, such as the side ones, give -1, and Handle drops them.
int EngineButton(Uint8 sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return -1;
    }
}

}  // namespace

// Sizes are kept at 1 or more. The scales are pixels per window point: 1080 pixels across a 540
// point window give 2.
void SdlEventPump::SetPixelSize(int width, int height) {
    m_pixelWidth = width > 0 ? width : 1;
    m_pixelHeight = height > 0 ? height : 1;
    int w = m_pixelWidth, h = m_pixelHeight;
    if (m_window) SDL_GetWindowSize(m_window, &w, &h);
    m_scaleX = w > 0 ? static_cast<float>(m_pixelWidth) / static_cast<float>(w) : 1;
    m_scaleY = h > 0 ? static_cast<float>(m_pixelHeight) / static_cast<float>(h) : 1;
}

PumpResult SdlEventPump::Pump(int pixelWidth, int pixelHeight) {
    // Catches a size changed since the last call before any event is converted with the old one.
    if (pixelWidth != m_pixelWidth || pixelHeight != m_pixelHeight)
        SetPixelSize(pixelWidth, pixelHeight);
    PumpResult result;
    SDL_Event event;
    while (SDL_PollEvent(&event)) Handle(event, result);
    return result;
}

// Window points have their origin at the top left; the engine's pixels at the bottom left.
// A pointer on a pixel is at that pixel's centre.
Vector2 SdlEventPump::FromWindow(int x, int y) const {
    // The half is added in window points, before scaling. With scale 1 and a height of 960, window
    // point (0, 0) becomes (0.5, 959.5).
    float px = (static_cast<float>(x) + 0.5f) * m_scaleX;
    float py = (static_cast<float>(y) + 0.5f) * m_scaleY;
    return {px, static_cast<float>(m_pixelHeight) - py};
}

// SDL gives touch positions as fractions of the window, so they scale by the pixel size directly
// and need no half-pixel shift.
Vector2 SdlEventPump::FromNormalized(float x, float y) const {
    return {x * static_cast<float>(m_pixelWidth), (1.0f - y) * static_cast<float>(m_pixelHeight)};
}

// Maps SDL's pair of ids to a small, stable number. A known finger keeps its slot; a new one takes
// the lowest free slot, and the table grows only when all are in use. Without `create` an unknown
// finger gives -1.
int SdlEventPump::FingerSlot(int64_t touchId, int64_t fingerId, bool create) {
    for (size_t i = 0; i < m_fingers.size(); ++i)
        if (m_fingers[i].used && m_fingers[i].touchId == touchId &&
            m_fingers[i].fingerId == fingerId)
            return static_cast<int>(i);
    if (!create) return -1;
    for (size_t i = 0; i < m_fingers.size(); ++i)
        if (!m_fingers[i].used) {
            m_fingers[i] = {touchId, fingerId, true, {}};
            return static_cast<int>(i);
        }
    m_fingers.push_back({touchId, fingerId, true, {}});
    return static_cast<int>(m_fingers.size() - 1);
}

// Ends each running touch at its last known position and frees its slot. Later motion or release
// from those fingers finds no slot and is ignored until they press again.
void SdlEventPump::CancelTouches() {
    for (size_t i = 0; i < m_fingers.size(); ++i)
        if (m_fingers[i].used) {
            Input::QueueTouch(static_cast<int>(i), TouchPhase::Canceled, m_fingers[i].position);
            m_fingers[i].used = false;
        }
}

void SdlEventPump::Handle(const SDL_Event& event, PumpResult& result) {
    switch (event.type) {
        case SDL_QUIT:
            result.quit = true;
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            result.background = true;
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            result.foreground = true;
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    result.resized = true;
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED:
                    result.background = true;
                    // The releases may never reach a window that has lost focus, which would leave
                    // touches held down.
                    CancelTouches();
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_RESTORED:
                    result.foreground = true;
                    break;
                case SDL_WINDOWEVENT_CLOSE:
                    result.quit = true;
                    break;
                default:
                    break;
            }
            break;
        case SDL_MOUSEMOTION:
            // Mouse events that SDL derives from a touch are skipped here and below, since the
            // finger events already report that contact.
            if (event.motion.which == SDL_TOUCH_MOUSEID) break;
            Input::QueueMouseMove(FromWindow(event.motion.x, event.motion.y));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (event.button.which == SDL_TOUCH_MOUSEID) break;
            int button = EngineButton(event.button.button);
            if (button < 0) break;
            Input::QueueMouseButton(button, event.type == SDL_MOUSEBUTTONDOWN,
                                    FromWindow(event.button.x, event.button.y));
            break;
        }
        case SDL_MOUSEWHEEL: {
            if (event.wheel.which == SDL_TOUCH_MOUSEID) break;
            float delta = event.wheel.preciseY;
            // A flipped wheel reports the opposite sign; negating it gives Input one convention.
            if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) delta = -delta;
            if (delta != 0) Input::QueueWheel(delta);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const SDL_TouchFingerEvent& f = event.tfinger;
            // Only a press may claim a slot.
            int slot = FingerSlot(f.touchId, f.fingerId, event.type == SDL_FINGERDOWN);
            if (slot < 0) break;  // motion or release of a touch that began before a cancel
            TouchPhase phase = event.type == SDL_FINGERDOWN ? TouchPhase::Began
                               : event.type == SDL_FINGERUP ? TouchPhase::Ended
                                                            : TouchPhase::Moved;
            Finger& finger = m_fingers[static_cast<size_t>(slot)];
            finger.position = FromNormalized(f.x, f.y);
            Input::QueueTouch(slot, phase, finger.position);
            // Freed only after Ended is queued, so the next finger to take this number starts a
            // new touch.
            if (phase == TouchPhase::Ended) finger.used = false;
            break;
        }
        default:
            break;
    }
}

}  // namespace engine
