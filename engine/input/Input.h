// Input: pointer buttons, pointer position, named axes and touches for the running frame.
// The platform and the script runner queue raw events; BeginFrame (the engine's Input
// hook) applies them, so every behaviour of a frame sees the same state.
//
// Axes: "Mouse X"/"Mouse Y" are the pointer's movement this frame in pixels times
// kAxisPerPixel (plus any QueueAxis value); "Mouse ScrollWheel" is the wheel's notches this
// frame times kScrollPerNotch (one notch forward = 0.1).
#pragma once
#include <string_view>

#include "engine/core/Math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;       // screen pixels, origin bottom-left
    Vector2 deltaPosition;  // movement since the previous frame
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    static constexpr float kAxisPerPixel = 0.1f;
    static constexpr float kScrollPerNotch = 0.1f;
    static constexpr int kButtonCount = 3;

    // 0 primary, 1 secondary, 2 middle; anything else reads false.
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    static Vector2 MousePosition();  // screen pixels, origin bottom-left
    static Vector2 MouseDelta();     // pixels moved this frame
    static Vector2 ScrollDelta();    // wheel notches this frame (y forward)
    // "Mouse X", "Mouse Y", "Mouse ScrollWheel"; an unknown name reads 0 with a warning.
    static float GetAxis(std::string_view name);

    // The primary pointer is the first touch (its last event came from finger 0) rather
    // than a mouse: a lifted finger hovers over nothing.
    static bool PrimaryIsTouch();

    static int TouchCount();
    // Touches in the order they began; an index out of range gives a default touch.
    static Touch GetTouch(int index);
    // Touches that are down this frame (began, moved or held, not ending); the first two of
    // them into `first` and `second`.
    static int TouchesDown(Touch* first, Touch* second);

    // Platform and script side: applied at the next BeginFrame. Events that would change a
    // button or touch twice within one frame wait for the next frame, so a queued press and
    // release always give a down frame and a later up frame.
    static void QueueMouseMove(Vector2 screen);
    static void QueueMouseButton(int button, bool down, Vector2 screen);
    static void QueueWheel(float notches);
    static void QueueAxis(float dx, float dy);  // one frame of "Mouse X"/"Mouse Y"
    // Finger 0 also drives the primary pointer (button 0 and the pointer position).
    static void QueueTouch(int fingerId, TouchPhase phase, Vector2 screen);

    static void BeginFrame();
    static bool HasQueuedEvents();
    // This frame reads as no input at all, and nothing is held: the platform's own screen (a
    // full-screen advert, a consent form) took the pointer. Later events of a press that was
    // withheld are dropped, so the game never sees half of it.
    static void Withhold();
};

}  // namespace engine
