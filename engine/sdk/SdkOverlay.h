// SdkOverlay: what the stand-in SDKs put on top of the game, laid out in screen pixels
// (origin bottom left): the full-screen test adverts with their close button, the rewarded
// countdown, the banner at the bottom of the safe area and the consent form. The platform
// draws the shapes (boxes, and text centred and wrapped in its box); presses on the buttons
// are handled here, in the input phase, and while an advert or the form covers the screen
// the game gets no input at all.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct OverlayShape {
    Rect rect;
    Color color = Color::Clear();  // the box; clear draws none
    std::string text;              // centred in the box, wrapped to its width
    float textSize = 0;            // pixels per em
    Color textColor = Color::White();
};

struct OverlayButton {
    Rect rect;
    std::string name;  // "close", "accept", …: for tests and scripts
    std::function<void()> press;
};

struct OverlayFrame {
    std::vector<OverlayShape> shapes;    // back to front
    std::vector<OverlayButton> buttons;  // front-most last
    bool modal = false;                  // covers the game: input does not reach it
};

class SdkOverlay {
public:
    static OverlayFrame Layout();
    // The input phase: a press on a button runs it; a modal overlay withholds the frame.
    static void HandleInput();
    // End of frame: the stand-ins' timers, then deliveries that are due.
    static void Advance();
};

}  // namespace engine
