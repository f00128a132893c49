// The screen the game draws to: size in pixels and the safe area (origin bottom left).
// The backend keeps it current; headless runs set it from --screen and --safe-area.
#pragma once
#include "engine/core/Math.h"

namespace engine {

class Screen {
public:
    static int Width() { return s_width; }
    static int Height() { return s_height; }
    static Vector2 Size() { return {static_cast<float>(s_width), static_cast<float>(s_height)}; }
    // Defaults to the whole screen.
    static Rect SafeArea() { return s_hasSafeArea ? s_safeArea : Rect{0, 0, Size().x, Size().y}; }
    static float Dpi() { return s_dpi; }

    static void SetSize(int width, int height) {
        s_width = width > 0 ? width : 1;
        s_height = height > 0 ? height : 1;
    }
    static void SetSafeArea(Rect area) {
        s_safeArea = area;
        s_hasSafeArea = true;
    }
    static void ClearSafeArea() { s_hasSafeArea = false; }
    static void SetDpi(float dpi) { s_dpi = dpi; }

private:
    static inline int s_width = 540, s_height = 960;
    static inline Rect s_safeArea{};
    static inline bool s_hasSafeArea = false;
    static inline float s_dpi = 160;
};

}  // namespace engine
