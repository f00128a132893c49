#include "engine/platform/headless/ScriptedPointer.h"

#include "engine/input/Input.h"

namespace engine {

void ScriptedPointer::Down(Vector2 screen) {
    if (s_down) Input::QueueTouch(0, TouchPhase::Ended, s_position);
    s_down = true;
    s_position = screen;
    Input::QueueTouch(0, TouchPhase::Began, screen);
}

void ScriptedPointer::Move(Vector2 screen) {
    s_position = screen;
    if (s_down)
        Input::QueueTouch(0, TouchPhase::Moved, screen);
    else
        Input::QueueMouseMove(screen);
}

void ScriptedPointer::Up(Vector2 screen) {
    if (!s_down) return;
    s_down = false;
    s_position = screen;
    Input::QueueTouch(0, TouchPhase::Ended, screen);
}

void ScriptedPointer::Reset() {
    s_down = false;
    s_position = {};
}

}  // namespace engine
