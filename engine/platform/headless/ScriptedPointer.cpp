/*
 * Turns presses, moves and releases into queued input events, with one State per runtime
 * remembering whether the finger is down and where.
 */
#include "engine/platform/headless/ScriptedPointer.h"

#include "engine/input/Input.h"

namespace engine {

void ScriptedPointer::Down(Vector2 screen) {
    State& s = S();
    // A second press first ends the running touch at its old position, so each Began follows an
    // Ended.
    if (s.down) Input::QueueTouch(0, TouchPhase::Ended, s.position);
    s.down = true;
    s.position = screen;
    Input::QueueTouch(0, TouchPhase::Began, screen);
}

void ScriptedPointer::Move(Vector2 screen) {
    State& s = S();
    s.position = screen;
    if (s.down)
        Input::QueueTouch(0, TouchPhase::Moved, screen);
    else
        Input::QueueMouseMove(screen);
}

void ScriptedPointer::Up(Vector2 screen) {
    State& s = S();
    if (!s.down) return;
    s.down = false;
    s.position = screen;
    Input::QueueTouch(0, TouchPhase::Ended, screen);
}

}  // namespace engine
