// The screen the game draws to: size in pixels and the safe area (origin bottom left).
// The backend keeps it current; headless runs set it from --screen and --safe-area.
#pragma once
#include "engine/core/Math.h"
#include "engine/core/Runtime.h"

namespace engine {

class Screen {
public:
    static int Width() { return S().width; }
    static int Height() { return S().height; }
    static Vector2 Size() { return {static_cast<float>(Width()), static_cast<float>(Height())}; }
    // Defaults to the whole screen.
    static Rect SafeArea() {
        const State& s = S();
        return s.hasSafeArea ? s.safeArea : Rect{0, 0, Size().x, Size().y};
    }
    static float Dpi() { return S().dpi; }

    static void SetSize(int width, int height) {
        S().width = width > 0 ? width : 1;
        S().height = height > 0 ? height : 1;
    }
    static void SetSafeArea(Rect area) {
        S().safeArea = area;
        S().hasSafeArea = true;
    }
    static void ClearSafeArea() { S().hasSafeArea = false; }
    static void SetDpi(float dpi) { S().dpi = dpi; }

private:
    struct State {
        int width = 540, height = 960;
        Rect safeArea{};
        bool hasSafeArea = false;
        float dpi = 160;
    };
    static State& S() { return Runtime::Get<State>(); }
};

}  // namespace engine
