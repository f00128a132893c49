// What of the window a frame must clear: the parts that no opaque picture or panel drawn
// later paints over whole. The software renderer then fills only those, instead of clearing
// every pixel of a window that the picture mostly covers anyway.
#pragma once
#include <SDL_rect.h>

#include <utility>
#include <vector>

namespace engine {

class SdlClearArea {
public:
    // Rectangles that together cover exactly the pixels of a w x h window outside `covers`
    // (which may overlap, and reach past the window), each pixel once.
    const std::vector<SDL_Rect>& Uncovered(int w, int h, const std::vector<SDL_Rect>& covers);

private:
    std::vector<SDL_Rect> m_covers;  // inside the window
    std::vector<int> m_edges;
    std::vector<std::pair<int, int>> m_spans;
    std::vector<SDL_Rect> m_out;
};

}  // namespace engine
