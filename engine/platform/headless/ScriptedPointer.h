// The primary pointer as scripts and tests drive it: finger 0 (which also drives mouse
// button 0), so that code reading touches and code reading the pointer both see it.
// A move while nothing is pressed moves the hovering mouse instead.
#pragma once
#include "engine/core/Math.h"
#include "engine/core/Runtime.h"

namespace engine {

class ScriptedPointer {
public:
    static void Down(Vector2 screen);
    static void Move(Vector2 screen);
    static void Up(Vector2 screen);
    static void Up() { Up(S().position); }
    static bool IsDown() { return S().down; }
    static Vector2 Position() { return S().position; }

private:
    struct State {
        bool down = false;
        Vector2 position{};
    };
    static State& S() { return Runtime::Get<State>(); }
};

}  // namespace engine
