// The primary pointer as scripts and tests drive it: finger 0 (which also drives mouse
// button 0), so that code reading touches and code reading the pointer both see it.
// A move while nothing is pressed moves the hovering mouse instead.
#pragma once
#include "engine/core/Math.h"

namespace engine {

class ScriptedPointer {
public:
    static void Down(Vector2 screen);
    static void Move(Vector2 screen);
    static void Up(Vector2 screen);
    static void Up() { Up(s_position); }
    static bool IsDown() { return s_down; }
    static Vector2 Position() { return s_position; }
    static void Reset();

private:
    static inline bool s_down = false;
    static inline Vector2 s_position{};
};

}  // namespace engine
