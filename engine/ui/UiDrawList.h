// UiDrawList: every graphic the canvases show this frame, back to front (root canvases by
// sorting order, then each canvas depth first: parents before children, later siblings on
// top), with what a renderer needs besides the graphic itself.
#pragma once
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Canvas;
class Graphic;

struct UiDrawItem {
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;  // the root canvas
    Color color;               // colour × tint, alpha × the canvas groups' alpha
    bool blocksRaycasts = true;
    bool clipped = false;
    Rect clip;  // screen pixels, when clipped (scroll-view viewports)
};

class UiDrawList {
public:
    // Lays out what is pending, then fills `out` (cleared first).
    static void Collect(std::vector<UiDrawItem>& out);
};

}  // namespace engine
