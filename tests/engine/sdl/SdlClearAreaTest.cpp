// What a frame clears: exactly the window's pixels outside the covers, each once, however the
// covers overlap, touch, or reach past the window.
#include <gtest/gtest.h>

#if GLIMWISE_HAVE_SDL
#include <random>
#include <vector>

#include "engine/platform/sdl/SdlClearArea.h"

using namespace engine;

namespace {

constexpr int kW = 40, kH = 30;

bool Inside(const SDL_Rect& r, int x, int y) {
    return x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h;
}

void ExpectExactlyTheUncovered(const std::vector<SDL_Rect>& covers) {
    SdlClearArea area;
    const std::vector<SDL_Rect>& out = area.Uncovered(kW, kH, covers);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            bool covered = false;
            for (const SDL_Rect& c : covers) covered = covered || Inside(c, x, y);
            int cleared = 0;
            for (const SDL_Rect& r : out) cleared += Inside(r, x, y);
            ASSERT_EQ(cleared, covered ? 0 : 1) << "pixel " << x << "," << y;
        }
    for (const SDL_Rect& r : out) {
        EXPECT_GT(r.w, 0);
        EXPECT_GT(r.h, 0);
    }
}

}  // namespace

TEST(SdlClearArea, ClearsEachUncoveredPixelOnce) {
    const std::vector<std::vector<SDL_Rect>> cases = {
        {},                                                // nothing drawn opaque: all of it
        {{0, 0, kW, kH}},                                  // a full-window picture: nothing
        {{0, 0, kW, 20}, {0, 20, kW, 10}},                 // picture above, panel below
        {{-5, -5, kW + 10, 8}},                            // past the window's edges
        {{5, 5, 10, 10}, {10, 10, 10, 10}, {5, 5, 3, 3}},  // overlapping and nested
        {{0, 0, 10, kH}, {10, 0, 10, kH}},                 // touching side by side
        {{50, 50, 5, 5}},                                  // wholly outside
    };
    for (const auto& covers : cases) {
        SCOPED_TRACE(covers.size());
        ExpectExactlyTheUncovered(covers);
    }
    std::mt19937 random(7);
    std::uniform_int_distribution<int> at(-10, kW), size(0, 25);
    for (int i = 0; i < 200; ++i) {
        std::vector<SDL_Rect> covers(static_cast<size_t>(i % 6));
        for (SDL_Rect& c : covers) c = {at(random), at(random), size(random), size(random)};
        SCOPED_TRACE(i);
        ExpectExactlyTheUncovered(covers);
        if (HasFatalFailure()) return;
    }
}
#endif
