/*
 * Turns raw pointer, wheel, axis and touch events into input state that holds still for a frame.
 * The Queue functions only append to a queue. BeginFrame clears the previous frame's edges and
 * movement, then takes events from the front and applies them until one would have to wait for the
 * next frame. The getters read the resulting State, which lives in the Runtime, so between two
 * BeginFrame calls only Withhold changes what they return.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace engine {

namespace {

enum class EventKind { Move, Button, Wheel, Axis, Touch };

struct QueuedEvent {
    EventKind kind;
    Vector2 position;
    int index = 0;  // button or finger
    bool down = false;
    TouchPhase phase = TouchPhase::Began;
    // Wheel events carry their notches in a; Axis events carry x in a and y in b.
    float a = 0, b = 0;
};

struct ButtonState {
    bool held = false, down = false, up = false;
    bool changed = false;  // this frame
};

struct TouchState {
    Touch touch;
    // Where the touch was when the frame started, or where it began if that was this frame.
    Vector2 previous;
    bool changedPhase = false;  // began or ended this frame
};

struct State {
    std::deque<QueuedEvent> queue;
    ButtonState buttons[Input::kButtonCount];
    Vector2 position;
    Vector2 moved;
    Vector2 axis;
    float wheel = 0;
    std::vector<TouchState> touches;
    // Survives the lift of finger 0; only an applied mouse move or button event clears it.
    bool primaryTouch = false;
};

State& S() {
    return Runtime::Get<State>();
}

bool ValidButton(int button) {
    return button >= 0 && button < Input::kButtonCount;
}

// The pointer goes into the touches vector, so adding or erasing a touch invalidates it.
TouchState* FindTouch(int fingerId) {
    for (auto& t : S().touches)
        if (t.touch.fingerId == fingerId) return &t;
    return nullptr;
}

// Would applying e now change a button or touch a second time this frame?
bool MustWait(const QueuedEvent& e) {
    State& s = S();
    // After a press or release, the pointer stays where it happened for the rest of the
    // frame, so routing hit-tests the press at its own position.
    bool buttonChanged = false;
    for (auto& b : s.buttons) buttonChanged |= b.changed;
    if (e.kind == EventKind::Move || e.kind == EventKind::Button) return buttonChanged;
    if (e.kind != EventKind::Touch) return false;
    // Finger 0 drives button 0 and the pointer position, so even its moves wait once a button has
    // changed.
    if (e.index == 0 && buttonChanged) return true;
    TouchState* t = FindTouch(e.index);
    bool ends = e.phase == TouchPhase::Ended || e.phase == TouchPhase::Canceled;
    // A tap of finger 1 queued whole is split here: Began applies, Ended waits a frame.
    if (t && t->changedPhase && (ends || e.phase == TouchPhase::Began)) return true;
    return false;
}

void SetButton(int button, bool down) {
    if (!ValidButton(button)) return;
    ButtonState& b = S().buttons[button];
    // A repeated press or release leaves no edge and does not set changed, so it holds back no
    // later event.
    if (b.held == down) return;
    b.held = down;
    b.changed = true;
    (down ? b.down : b.up) = true;
}

void Apply(const QueuedEvent& e) {
    State& s = S();
    switch (e.kind) {
        case EventKind::Move:
            s.primaryTouch = false;
            // Summed over the frame's moves: from x 100, moves to 104 and 110 add 4 and 6, giving
            // 10.
            s.moved += e.position - s.position;
            s.position = e.position;
            break;
        case EventKind::Button:
            // A press may land anywhere; the jump is not pointer movement.
            s.primaryTouch = false;
            s.position = e.position;
            // An index outside the valid buttons has still moved the pointer by now; only the
            // button change is ignored.
            SetButton(e.index, e.down);
            break;
        case EventKind::Wheel:
            s.wheel += e.a;
            break;
        case EventKind::Axis:
            s.axis.x += e.a;
            s.axis.y += e.b;
            break;
        case EventKind::Touch: {
            TouchState* t = FindTouch(e.index);
            if (e.phase == TouchPhase::Began) {
                if (!t) {
                    s.touches.push_back({});
                    t = &s.touches.back();
                }
                t->touch = {e.index, e.position, {}, TouchPhase::Began};
                t->previous = e.position;
                t->changedPhase = true;
                if (e.index == 0) {
                    s.primaryTouch = true;
                    s.position = e.position;
                    SetButton(0, true);
                }
                break;
            }
            if (!t) break;  // movement of a touch that never began
            t->touch.position = e.position;
            // Measured from the frame's start, not from the last event: with previous x at 10,
            // moves to 14 and then 20 leave a delta of 10, not 6.
            t->touch.deltaPosition = e.position - t->previous;
            if (e.phase == TouchPhase::Moved || e.phase == TouchPhase::Stationary) {
                // A touch that began this frame keeps Began even if it also moved, so readers
                // don't miss its start.
                if (t->touch.phase != TouchPhase::Began) t->touch.phase = TouchPhase::Moved;
            } else {
                t->touch.phase = e.phase;
                t->changedPhase = true;
            }
            if (e.index == 0) {
                // Unlike a press, finger 0's travel counts as pointer movement, including the last
                // step on the event that lifts it.
                s.moved += e.position - s.position;
                s.position = e.position;
                if (e.phase == TouchPhase::Ended || e.phase == TouchPhase::Canceled)
                    SetButton(0, false);
            }
            break;
        }
    }
}

}  // namespace

bool Input::GetMouseButtonDown(int button) {
    return ValidButton(button) && S().buttons[button].down;
}
bool Input::GetMouseButton(int button) {
    return ValidButton(button) && S().buttons[button].held;
}
bool Input::GetMouseButtonUp(int button) {
    return ValidButton(button) && S().buttons[button].up;
}
Vector2 Input::MousePosition() {
    return S().position;
}
Vector2 Input::MouseDelta() {
    return S().moved;
}
Vector2 Input::ScrollDelta() {
    return {0, S().wheel};
}

// With 20 pixels moved right and a queued x of 0.5, "Mouse X" reads 20 * 0.1 + 0.5 = 2.5.
float Input::GetAxis(std::string_view name) {
    State& s = S();
    if (name == "Mouse X") return s.moved.x * kAxisPerPixel + s.axis.x;
    if (name == "Mouse Y") return s.moved.y * kAxisPerPixel + s.axis.y;
    if (name == "Mouse ScrollWheel") return s.wheel * kScrollPerNotch;
    Log::Warning("Input: no axis named '" + std::string(name) + "'");
    return 0;
}

bool Input::PrimaryIsTouch() {
    return S().primaryTouch;
}

int Input::TouchCount() {
    return static_cast<int>(S().touches.size());
}

Touch Input::GetTouch(int index) {
    auto& t = S().touches;
    if (index < 0 || index >= static_cast<int>(t.size())) return {};
    return t[static_cast<size_t>(index)].touch;
}

// The count can exceed two: three fingers down return 3 but fill only the first two. With fewer
// touches, the unused outputs keep their old values.
int Input::TouchesDown(Touch* first, Touch* second) {
    int n = 0;
    for (int i = 0; i < TouchCount(); ++i) {
        Touch t = GetTouch(i);
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) continue;
        if (n == 0) *first = t;
        if (n == 1) *second = t;
        ++n;
    }
    return n;
}

void Input::QueueMouseMove(Vector2 screen) {
    S().queue.push_back({EventKind::Move, screen});
}

void Input::QueueMouseButton(int button, bool down, Vector2 screen) {
    QueuedEvent e{EventKind::Button, screen};
    e.index = button;
    e.down = down;
    S().queue.push_back(e);
}

void Input::QueueWheel(float notches) {
    QueuedEvent e{EventKind::Wheel, {}};
    e.a = notches;
    S().queue.push_back(e);
}

void Input::QueueAxis(float dx, float dy) {
    QueuedEvent e{EventKind::Axis, {}};
    e.a = dx;
    e.b = dy;
    S().queue.push_back(e);
}

void Input::QueueTouch(int fingerId, TouchPhase phase, Vector2 screen) {
    QueuedEvent e{EventKind::Touch, screen};
    e.index = fingerId;
    e.phase = phase;
    S().queue.push_back(e);
}

void Input::BeginFrame() {
    State& s = S();
    for (auto& b : s.buttons) b.down = b.up = b.changed = false;
    s.moved = {};
    s.axis = {};
    s.wheel = 0;
    // Touches that ended stay readable for the frame in which they ended and go here, before the
    // loop below overwrites their phase.
    std::erase_if(s.touches, [](const TouchState& t) {
        return t.touch.phase == TouchPhase::Ended || t.touch.phase == TouchPhase::Canceled;
    });
    for (auto& t : s.touches) {
        t.touch.phase = TouchPhase::Stationary;
        t.touch.deltaPosition = {};
        t.previous = t.touch.position;
        t.changedPhase = false;
    }
    while (!s.queue.empty()) {
        // Stops rather than skipping ahead, so order is kept: a wheel event queued behind a
        // waiting release waits too. The flags reset above let at least one event through each
        // frame.
        if (MustWait(s.queue.front())) break;
        // Copied because pop_front destroys the queued element.
        QueuedEvent e = s.queue.front();
        s.queue.pop_front();
        Apply(e);
    }
}

// Works on the applied state alone; the queue and the pointer position stay. With held cleared, a
// later release finds nothing to change in SetButton, and with the touches gone, later moves or
// ends find no touch in Apply.
void Input::Withhold() {
    State& s = S();
    for (auto& b : s.buttons) b = {};
    s.moved = {};
    s.axis = {};
    s.wheel = 0;
    s.touches.clear();
}

// Stays true after BeginFrame when an event was held back for the next frame.
bool Input::HasQueuedEvents() {
    return !S().queue.empty();
}

}  // namespace engine
