// The still spotlight's prepared form: the dim's rectangles and the ring texture together
// dim every pixel of the area once, as the soft-edged circle asks, wherever the circle lies
// (inside, across the area's edge, outside it) and with a hard edge. Drawn with SDL's
// software renderer into a surface, no window.
#include <gtest/gtest.h>

#if GLIMWISE_HAVE_SDL
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/platform/sdl/SdlGeometryBatch.h"
#include "engine/platform/sdl/SdlSpotlightLayer.h"

using namespace engine;

namespace {

// The size keeps Background within its bytes: at x = 119 red is 238, at y = 89 green is 178. Past
// 128 pixels either way, a channel would spill into the next one.
constexpr int kW = 120, kH = 90;

Uint32 Background(int x, int y) {
    return 0xFF000000u | (static_cast<Uint32>(x * 2) << 16) | (static_cast<Uint32>(y * 2) << 8) |
           static_cast<Uint32>((x + y) & 255);
}

// The dim's alpha the spotlight asks for at a pixel.
float WantedAlpha(const SpotlightShape& s, int x, int y) {
    // The area is half-open, so its right and bottom edges get no dim.
    const SDL_Rect& a = s.area;
    if (x < a.x || y < a.y || x >= a.x + a.w || y >= a.y + a.h) return 0;
    // The distance is taken from the pixel's middle, hence the half added to each coordinate.
    const float d = std::hypot(static_cast<float>(x) + 0.5f - s.centre.x,
                               static_cast<float>(y) + 0.5f - s.centre.y);
    // A fade of 0 must not reach the division, so it becomes a step that counts a pixel exactly on
    // the radius as dimmed.
    float t = s.fade > 0 ? std::clamp((d - s.radius) / s.fade, 0.0f, 1.0f)
                         : (d >= s.radius ? 1.0f : 0.0f);
    // The curve is flat at both ends of the fade. With alpha 192, t = 0.25 gives 192 * 0.0625 *
    // 2.5 = 30, and t = 0.5 gives 96.
    return static_cast<float>(s.color.a) * t * t * (3 - 2 * t);
}

struct Case {
    const char* name;
    SDL_Rect area;
    SDL_FPoint centre;
    float radius, fade;
    SDL_Color color;
};

TEST(SdlSpotlightLayer, DimsEveryPixelOnceAsTheCircleAsks) {
    // The second circle reaches 25 pixels from (14, 70), past the area's left edge at 10 and its
    // bottom at 85. The last reaches 12 from (100, 80), so its whole area takes the full alpha.
    const Case cases[] = {
        {"soft circle inside", {0, 0, kW, kH}, {60.3f, 44.7f}, 12, 9, {0, 0, 0, 192}},
        {"across the area's edge", {10, 5, 100, 80}, {14, 70}, 15, 10, {0, 0, 0, 192}},
        {"hard edge, tinted", {0, 0, kW, kH}, {30, 30}, 10, 0, {40, 20, 90, 160}},
        {"circle outside the area", {0, 0, 60, 40}, {100, 80}, 8, 4, {0, 0, 0, 192}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGB888);
        ASSERT_TRUE(target) << SDL_GetError();
        SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
        ASSERT_TRUE(renderer) << SDL_GetError();
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                static_cast<Uint32*>(target->pixels)[y * target->pitch / 4 + x] = Background(x, y);
        SpotlightShape shape{c.area, c.centre, c.radius, c.fade, c.color};
        {
            // The block ends the layers and the batch before the renderer they were given is
            // destroyed.
            SdlSpotlightLayer layers(renderer);
            EXPECT_EQ(layers.Get(shape, 1), nullptr);  // not yet still
            const SpotlightLayer* layer = layers.Get(shape, 2);
            ASSERT_NE(layer, nullptr);
            SdlGeometryBatch batch(renderer, nullptr);
            // Outside the fade the rectangles carry the full alpha; a layer without a ring has to
            // match the circle with them alone.
            batch.FillRects(layer->dim.data(), static_cast<int>(layer->dim.size()), c.color);
            if (layer->ring) SDL_RenderCopy(renderer, layer->ring, nullptr, &layer->ringArea);
            // SDL may still hold queued draws, and the check reads the surface's memory directly,
            // so they must be carried out first.
            SDL_RenderFlush(renderer);
        }
        int worst = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const Uint32 got = static_cast<Uint32*>(target->pixels)[y * target->pitch / 4 + x];
                const Uint32 was = Background(x, y);
                const float a = WantedAlpha(shape, x, y) / 255.0f;
                const Uint8 tint[3] = {c.color.r, c.color.g, c.color.b};
                for (int ch = 0; ch < 3; ++ch) {
                    const int shift = 16 - 8 * ch;
                    // Plain source-over blending: red 200 under the tint's 40 at alpha 160 gives
                    // 200 * 95 / 255 + 40 * 160 / 255 = 99.6, so 100.
                    const float want = static_cast<float>((was >> shift) & 255) * (1 - a) +
                                       static_cast<float>(tint[ch]) * a;
                    const int diff = std::abs(static_cast<int>((got >> shift) & 255) -
                                              static_cast<int>(std::lround(want)));
                    worst = std::max(worst, diff);
                }
            }
        // Three levels leave room for rounding, not for a pixel dimmed twice: at alpha 192 a value
        // of 200 becomes 49 once, but 12 twice.
        EXPECT_LE(worst, 3);
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(target);
    }
}

}  // namespace
#endif
