/*
 * Cuts the window into horizontal bands at the covers' edges and emits the gaps left in each band.
 * One 4 x 5 cover at (2, 3) in a 10 x 10 window gives bands 0-3, 3-8 and 8-10: the outer two
 * whole, the middle one as x 0-2 and 6-10. The result is a member reused by the next call.
 */
#include "engine/platform/sdl/SdlClearArea.h"

#include <algorithm>

namespace engine {

const std::vector<SDL_Rect>& SdlClearArea::Uncovered(int w, int h,
                                                     const std::vector<SDL_Rect>& covers) {
    m_out.clear();
    m_covers.clear();
    m_edges.clear();
    const SDL_Rect window{0, 0, w, h};
    for (const SDL_Rect& c : covers) {
        SDL_Rect inside;
        if (SDL_IntersectRect(&c, &window, &inside)) m_covers.push_back(inside);
    }
    m_edges.push_back(0);
    m_edges.push_back(h);
    for (const SDL_Rect& c : m_covers) {
        m_edges.push_back(c.y);
        m_edges.push_back(c.y + c.h);
    }
    std::sort(m_edges.begin(), m_edges.end());
    m_edges.erase(std::unique(m_edges.begin(), m_edges.end()), m_edges.end());
    // Band by band between the covers' top and bottom edges: the gaps between their spans.
    for (size_t band = 0; band + 1 < m_edges.size(); ++band) {
        const int y0 = m_edges[band], y1 = m_edges[band + 1];
        if (y0 >= h || y1 <= 0) continue;
        m_spans.clear();
        // Every cover edge is a band edge, so a cover spans a band fully or not at all.
        for (const SDL_Rect& c : m_covers)
            if (c.y <= y0 && c.y + c.h >= y1) m_spans.emplace_back(c.x, c.x + c.w);
        std::sort(m_spans.begin(), m_spans.end());
        int x = 0;
        for (const auto& [x0, x1] : m_spans) {
            if (x0 > x) m_out.push_back({x, y0, x0 - x, y1 - y0});
            // A span nested in an earlier one must not move x back: after 0-8, span 2-5 leaves it
            // at 8.
            x = std::max(x, x1);
        }
        if (x < w) m_out.push_back({x, y0, w - x, y1 - y0});
    }
    return m_out;
}

}  // namespace engine
