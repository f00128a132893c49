/*
 * Paints the game's two backgrounds, a room and a garden, in code and stamps object sprites onto
 * them. Painters work in world units; a Frame turns these into pixels for FillShape, which takes a
 * distance function, negative inside the shape, and a colour function. Nothing is sorted by depth:
 * later calls cover earlier ones, so the call order in PaintRoom and PaintGarden is the layering.
 * One seeded Rng is passed along, which makes the order of random draws part of the picture.
 */
#include "tools/content_gen/StagePicture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "tools/content_gen/Rng.h"
#include "tools/content_gen/Shapes.h"

namespace tools {
namespace {

// World units (y up, origin at the centre) to picture pixels (y down).
struct Frame {
    // Pixels per world unit, then half the picture size, which is where the world origin lands.
    // With ppu 100 and halfW 500, world x -5 maps to column 0 and 2 to column 700.
    float ppu, halfW, halfH;
    float X(float x) const { return halfW + x * ppu; }
    // The sign flips here, so the higher world edge gives the smaller pixel y. Rectangles built
    // from Y() must pass that edge first.
    float Y(float y) const { return halfH - y * ppu; }
    float L(float units) const { return units * ppu; }
};

// Eases from 0 to 1 with a flat slope at both ends, so gradients start and stop without a visible
// band. For example, 0.25 gives 0.0625 * 2.5 = 0.156.
float Smooth(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Edges and radius are in world units but softness is in pixels, so a blur that should scale with
// the picture has to be converted first, as SoftShadow does. top must be above bottom, because the
// gradient divides by the pixel height.
void Box(Image& img, const Frame& f, float left, float bottom, float right, float top, float radius,
         Rgba topColour, Rgba bottomColour, float softness = 1.0f) {
    const float cx = f.X((left + right) * 0.5f), cy = f.Y((top + bottom) * 0.5f);
    const float hw = f.L(right - left) * 0.5f, hh = f.L(top - bottom) * 0.5f;
    const float r = f.L(radius);
    const float pad = softness * 2.0f + 2.0f;
    const float y0 = cy - hh, y1 = cy + hh;
    FillShape(
        img, static_cast<int>(cx - hw - pad), static_cast<int>(y0 - pad),
        static_cast<int>(cx + hw + pad) + 1, static_cast<int>(y1 + pad) + 1,
        [&](float x, float y) { return RoundedBoxDistance(x, y, cx, cy, hw, hh, r); },
        [&](float, float y) {
            // The filled rectangle is padded for the soft edge, so rows can lie outside y0..y1;
            // clamping gives them the end colours. In a box 200 pixels tall, 50 pixels down gives
            // 0.25.
            return Mix(topColour, bottomColour, std::clamp((y - y0) / (y1 - y0), 0.0f, 1.0f));
        },
        softness);
}

void SoftShadow(Image& img, const Frame& f, float left, float bottom, float right, float top,
                float blurUnits, float alpha) {
    // Half the blur rounds the corners and the full blur, in pixels, softens the edge. Callers
    // draw this before the object that casts it.
    Box(img, f, left, bottom, right, top, blurUnits * 0.5f, Rgba{0.2f, 0.1f, 0.05f, alpha},
        Rgba{0.2f, 0.1f, 0.05f, alpha}, f.L(blurUnits));
}

// Assigns each pixel of the picture instead of blending, so it erases what was there and has to be
// the first painter called.
void Wall(Image& img, const Frame& f, Rng& rng) {
    const Rgba top = Colour(248, 234, 206), low = Colour(238, 213, 172);
    for (int y = 0; y < img.Height(); ++y) {
        const float t = static_cast<float>(y) / img.Height();
        const Rgba base = Premultiply(Mix(top, low, t));
        for (int x = 0; x < img.Width(); ++x) img.At(x, y) = base;
    }
    // Wallpaper: faint stripes with a small diamond between them.
    const float stripe = f.L(0.6f);
    for (float sx = f.X(-5.4f); sx < img.Width(); sx += stripe) {
        FillShape(
            img, static_cast<int>(sx), 0, static_cast<int>(sx + stripe * 0.35f) + 1, img.Height(),
            [&](float x, float) { return std::max(sx - x, x - (sx + stripe * 0.35f)); },
            [](float, float) { return Colour(214, 170, 120, 0.10f); });
        for (float dy = f.L(0.3f); dy < img.Height(); dy += f.L(0.9f)) {
            // The gap between stripes runs from 0.35 to 1.0 of the pitch; 0.675 is its middle.
            const float cx = sx + stripe * 0.675f;
            FillShape(
                img, static_cast<int>(cx - 10), static_cast<int>(dy - 10),
                static_cast<int>(cx + 10), static_cast<int>(dy + 10),
                [&](float x, float y) {
                    // Adding the two axis distances makes a diamond, and 0.707 turns the sum into
                    // the distance to its slanted edge. The points lie 4 / 0.707 = 5.7 pixels out,
                    // inside the 10 pixel rectangle.
                    return (std::fabs(x - cx) + std::fabs(y - dy)) * 0.707f - 4.0f;
                },
                [](float, float) { return Colour(205, 150, 110, 0.16f); });
        }
    }
    (void)rng;
}

// Layers the frame, glass, clouds, bars, sill, curtains and rail in that order. The clouds must
// precede the bars, since the one at x -3.95 reaches across the middle bar at -3.8.
void Window(Image& img, const Frame& f) {
    const float l = -4.75f, r = -2.85f, b = 4.55f, t = 6.85f;
    SoftShadow(img, f, l + 0.05f, b - 0.12f, r + 0.1f, t - 0.05f, 0.18f, 0.25f);
    Box(img, f, l, b, r, t, 0.08f, Colour(252, 248, 240), Colour(236, 228, 214));
    Box(img, f, l + 0.14f, b + 0.14f, r - 0.14f, t - 0.14f, 0.03f, Colour(140, 200, 238),
        Colour(214, 240, 250));
    // A couple of clouds.
    for (auto [cx, cy, rad] : {std::array<float, 3>{-4.2f, 6.2f, 0.22f},
                               {-3.95f, 6.25f, 0.28f},
                               {-3.7f, 6.18f, 0.2f},
                               {-3.35f, 5.35f, 0.16f},
                               {-3.15f, 5.4f, 0.2f}}) {
        const float px = f.X(cx), py = f.Y(cy), pr = f.L(rad);
        FillShape(
            img, static_cast<int>(px - pr - 2), static_cast<int>(py - pr - 2),
            static_cast<int>(px + pr + 3), static_cast<int>(py + pr + 3),
            [&](float x, float y) { return CircleDistance(x, y, px, py, pr); },
            [](float, float) { return Colour(255, 255, 255, 0.9f); }, 2.0f);
    }
    // Mullions.
    Box(img, f, (l + r) * 0.5f - 0.05f, b + 0.14f, (l + r) * 0.5f + 0.05f, t - 0.14f, 0.0f,
        Colour(250, 246, 238), Colour(236, 228, 214));
    Box(img, f, l + 0.14f, (b + t) * 0.5f - 0.05f, r - 0.14f, (b + t) * 0.5f + 0.05f, 0.0f,
        Colour(250, 246, 238), Colour(236, 228, 214));
    // Sill.
    Box(img, f, l - 0.15f, b - 0.16f, r + 0.15f, b + 0.02f, 0.04f, Colour(250, 246, 240),
        Colour(214, 204, 188));
    // Curtains either side, gathered softly.
    for (float side : {l - 0.35f, r + 0.02f}) {
        Box(img, f, side, b - 0.6f, side + 0.33f, t + 0.2f, 0.12f, Colour(214, 96, 96),
            Colour(182, 70, 78));
        for (int fold = 1; fold < 3; ++fold) {
            const float fx = side + 0.11f * fold;
            Box(img, f, fx - 0.012f, b - 0.55f, fx + 0.012f, t + 0.15f, 0.01f,
                Colour(150, 50, 60, 0.35f), Colour(150, 50, 60, 0.35f), 3.0f);
        }
    }
    Box(img, f, l - 0.5f, t + 0.16f, r + 0.5f, t + 0.26f, 0.05f, Colour(160, 112, 70),
        Colour(120, 80, 48));
}

void Painting(Image& img, const Frame& f) {
    const float l = 2.55f, r = 4.65f, b = 4.75f, t = 6.55f;
    SoftShadow(img, f, l + 0.06f, b - 0.12f, r + 0.12f, t - 0.04f, 0.16f, 0.28f);
    Box(img, f, l, b, r, t, 0.04f, Colour(232, 184, 88), Colour(186, 130, 50));
    Box(img, f, l + 0.16f, b + 0.16f, r - 0.16f, t - 0.16f, 0.0f, Colour(150, 206, 236),
        Colour(250, 226, 190));
    // Rolling hills and a sun.
    const float il = f.X(l + 0.16f), ir = f.X(r - 0.16f), it = f.Y(t - 0.16f), ib = f.Y(b + 0.16f);
    const float sunX = f.X(4.05f), sunY = f.Y(6.0f), sunR = f.L(0.22f);
    FillShape(
        img, static_cast<int>(il), static_cast<int>(it), static_cast<int>(ir), static_cast<int>(ib),
        [&](float x, float y) { return CircleDistance(x, y, sunX, sunY, sunR); },
        [](float, float) { return Colour(255, 214, 102); });
    for (int hill = 0; hill < 2; ++hill) {
        const float base = f.Y(b + 0.55f - hill * 0.25f);
        const Rgba colour = hill == 0 ? Colour(126, 186, 104) : Colour(86, 150, 86);
        FillShape(
            img, static_cast<int>(il), static_cast<int>(it), static_cast<int>(ir),
            static_cast<int>(ib),
            [&](float x, float y) {
                // The sine covers about half a wave across the canvas. Hill 0 runs from 0 to 3.1
                // and bulges in the middle; hill 1 runs from 1.7 to 4.8 and slopes down from left
                // to right.
                const float crest =
                    base - f.L(0.25f) * std::sin((x - il) / (ir - il) * 3.1f + hill * 1.7f);
                // Negative anywhere below the crest, with no lower limit, so the rectangle given
                // to FillShape is what keeps the hills inside the picture frame.
                return crest - y;
            },
            [&](float, float) { return colour; });
    }
}

void Shelf(Image& img, const Frame& f, float left, float right, float top) {
    SoftShadow(img, f, left + 0.05f, top - 0.45f, right - 0.05f, top - 0.1f, 0.14f, 0.22f);
    for (float bx : {left + 0.45f, right - 0.45f}) {
        Box(img, f, bx - 0.07f, top - 0.55f, bx + 0.07f, top - 0.1f, 0.03f, Colour(150, 104, 66),
            Colour(120, 80, 50));
    }
    Box(img, f, left, top - 0.2f, right, top, 0.04f, Colour(196, 146, 96), Colour(150, 104, 66));
    Box(img, f, left, top - 0.05f, right, top, 0.02f, Colour(220, 176, 124), Colour(200, 152, 102));
}

void Bookcase(Image& img, const Frame& f, Rng& rng, float left, float right, float bottom,
              float top) {
    SoftShadow(img, f, left + 0.08f, bottom, right + 0.12f, top - 0.05f, 0.2f, 0.3f);
    Box(img, f, left, bottom, right, top, 0.05f, Colour(152, 100, 62), Colour(124, 80, 48));
    Box(img, f, left + 0.14f, bottom + 0.25f, right - 0.14f, top - 0.18f, 0.0f, Colour(96, 62, 38),
        Colour(84, 54, 34));
    const Rgba spines[] = {Colour(196, 74, 74),  Colour(74, 120, 176), Colour(222, 178, 70),
                           Colour(92, 150, 104), Colour(160, 96, 170), Colour(230, 130, 70),
                           Colour(70, 160, 170)};
    // Truncating makes the rows stretch to fill the space, so a row is at least 1.35 tall. From
    // -3.55 to 3.9 leaves 7.02, which gives 5 rows of 1.404. The height must allow one row, as
    // rowH divides by the count.
    const int rows = static_cast<int>((top - bottom - 0.43f) / 1.35f);
    const float rowH = (top - bottom - 0.43f) / rows;
    for (int row = 0; row < rows; ++row) {
        const float floor = bottom + 0.25f + row * rowH;
        float x = left + 0.18f;
        // Some shelves are only half full, which leaves room for clutter.
        const float stop = row % 2 == 0 ? right - 0.2f : left + (right - left) * 0.55f;
        // A book may start while more than 0.12 remains but can be up to 0.2 wide, so the last one
        // can pass stop by up to 0.08.
        while (x < stop - 0.12f) {
            // Width, height and colour are drawn in separate statements, which fixes their order
            // in the random sequence. Swapping them changes the books for a given seed.
            const float w = rng.Range(0.1f, 0.2f);
            const float h = rng.Range(0.55f, 0.95f) * (rowH - 0.2f);
            // The argument has to match the number of entries in spines.
            const Rgba c = spines[rng.Below(7)];
            Box(img, f, x, floor, x + w, floor + h, 0.02f, c, Mix(c, Colour(0, 0, 0), 0.25f));
            Box(img, f, x + 0.02f, floor + h * 0.7f, x + w - 0.02f, floor + h * 0.76f, 0.0f,
                Colour(255, 240, 200, 0.55f), Colour(255, 240, 200, 0.55f));
            x += w + 0.015f;
        }
        Box(img, f, left + 0.1f, floor - 0.1f, right - 0.1f, floor, 0.0f, Colour(176, 120, 76),
            Colour(140, 94, 58));
    }
}

void Cabinet(Image& img, const Frame& f, float left, float right, float bottom, float top) {
    SoftShadow(img, f, left + 0.1f, bottom, right + 0.1f, top - 0.05f, 0.2f, 0.3f);
    Box(img, f, left, bottom, right, top, 0.06f, Colour(250, 240, 226), Colour(222, 206, 186));
    const int drawers = 4;
    const float h = (top - bottom - 0.3f) / drawers;
    for (int i = 0; i < drawers; ++i) {
        const float b = bottom + 0.15f + i * h;
        Box(img, f, left + 0.12f, b + 0.05f, right - 0.12f, b + h - 0.05f, 0.05f,
            Colour(240, 226, 206), Colour(214, 196, 172));
        const float kx = f.X((left + right) * 0.5f), ky = f.Y(b + h * 0.5f), kr = f.L(0.07f);
        FillShape(
            img, static_cast<int>(kx - kr - 2), static_cast<int>(ky - kr - 2),
            static_cast<int>(kx + kr + 3), static_cast<int>(ky + kr + 3),
            [&](float x, float y) { return CircleDistance(x, y, kx, ky, kr); },
            [](float, float) { return Colour(196, 150, 70); });
    }
}

void Table(Image& img, const Frame& f) {
    const float l = -3.0f, r = 3.2f, top = -1.62f;
    SoftShadow(img, f, l + 0.2f, -4.75f, r - 0.2f, -4.25f, 0.3f, 0.3f);
    // A leg is 0.2 wide and placed by its left edge, hence 0.45 on the right: both legs end up
    // 0.25 in from the table's ends.
    for (float lx : {l + 0.25f, r - 0.45f}) {
        Box(img, f, lx, -4.45f, lx + 0.2f, top - 0.1f, 0.05f, Colour(150, 98, 58),
            Colour(112, 72, 42));
    }
    Box(img, f, l + 0.2f, top - 0.55f, r - 0.2f, top - 0.1f, 0.03f, Colour(150, 98, 58),
        Colour(130, 84, 50));
    Box(img, f, l, top - 0.24f, r, top, 0.06f, Colour(204, 148, 94), Colour(160, 106, 64));
    Box(img, f, l, top - 0.06f, r, top, 0.03f, Colour(226, 178, 124), Colour(210, 158, 106));
}

void Wainscot(Image& img, const Frame& f) {
    Box(img, f, -5.6f, -3.4f, 5.6f, -1.95f, 0.0f, Colour(170, 196, 162), Colour(150, 178, 142));
    for (float x = -5.2f; x < 5.3f; x += 1.3f)
        Box(img, f, x, -3.2f, x + 1.05f, -2.15f, 0.06f, Colour(158, 186, 150),
            Colour(176, 202, 168));
    Box(img, f, -5.6f, -2.02f, 5.6f, -1.9f, 0.02f, Colour(130, 94, 62), Colour(110, 78, 50));
}

// Overwrites whole rows from -3.4 downwards, so it must follow the wall and panelling and precede
// the rug and the furniture standing on it.
void Floor(Image& img, const Frame& f, Rng& rng) {
    const float top = f.Y(-3.4f);
    const Rgba near = Colour(150, 100, 62), far = Colour(192, 140, 94);
    for (int y = static_cast<int>(top); y < img.Height(); ++y) {
        const float t = (static_cast<float>(y) - top) / (img.Height() - top);
        const Rgba c = Premultiply(Mix(far, near, t));
        for (int x = 0; x < img.Width(); ++x) img.At(x, y) = c;
    }
    // Boards widen towards the viewer.
    float y = top, h = f.L(0.28f);
    int row = 0;
    // Rows get 12% taller as they come nearer: at 100 pixels per unit the heights are 28, 31.4,
    // 35.1 and so on. The first must be above zero or the loop never ends.
    while (y < img.Height()) {
        const float yy = y;
        FillShape(
            img, 0, static_cast<int>(yy - 2), img.Width(), static_cast<int>(yy + 3),
            [&](float, float py) { return std::fabs(py - yy) - 1.0f; },
            [](float, float) { return Colour(96, 60, 34, 0.55f); });
        // One draw per row staggers the end joints. The first joint falls 0 to 1.5 units from the
        // left on even rows and 0.7 to 2.2 on odd ones.
        const float offset = rng.Range(0.0f, f.L(1.5f));
        for (float x = offset + (row % 2) * f.L(0.7f); x < img.Width(); x += f.L(2.2f)) {
            const float xx = x;
            FillShape(
                img, static_cast<int>(xx - 2), static_cast<int>(yy), static_cast<int>(xx + 3),
                static_cast<int>(yy + h),
                [&](float px, float) { return std::fabs(px - xx) - 0.8f; },
                [](float, float) { return Colour(96, 60, 34, 0.45f); });
        }
        y += h;
        h *= 1.12f;
        ++row;
    }
    Box(img, f, -5.6f, -3.55f, 5.6f, -3.3f, 0.0f, Colour(128, 88, 56), Colour(100, 66, 40));
}

void Rug(Image& img, const Frame& f) {
    const float cx = f.X(0.1f), cy = f.Y(-5.5f), rx = f.L(4.3f), ry = f.L(1.25f);
    // grow is in pixels and is added to both radii, so a ring is equally wide on both axes. The
    // smallest ellipse shrinks by 110, so ry must be larger than that, which takes more than 88
    // pixels per unit.
    auto ellipse = [&](float grow) {
        // Captures by value because the returned function outlives this call and its parameter
        // grow.
        return [=](float x, float y) {
            const float dx = (x - cx) / (rx + grow), dy = (y - cy) / (ry + grow);
            // Scaling by the shorter radius only approximates a pixel distance. Across the rug it
            // is right, but 10 pixels past a long end it gives 10 * 1.25 / 4.3 = 2.9, so the edge
            // is softer there.
            return (std::sqrt(dx * dx + dy * dy) - 1.0f) * std::min(rx, ry);
        };
    };
    FillShape(
        img, ellipse(10.0f), [](float, float) { return Colour(60, 30, 20, 0.3f); }, 14.0f);
    FillShape(img, ellipse(0.0f), [](float, float) { return Colour(232, 184, 92); });
    FillShape(img, ellipse(-16.0f), [](float, float) { return Colour(196, 84, 74); });
    FillShape(img, ellipse(-44.0f), [](float, float) { return Colour(238, 196, 116, 0.9f); });
    FillShape(img, ellipse(-52.0f), [](float, float) { return Colour(178, 70, 66); });
    FillShape(img, ellipse(-110.0f), [](float, float) { return Colour(236, 188, 104, 0.8f); });
}

void PendantLamp(Image& img, const Frame& f) {
    Box(img, f, -0.02f, 6.35f, 0.02f, 7.3f, 0.0f, Colour(80, 64, 50), Colour(80, 64, 50));
    const float cx = f.X(0.0f), top = f.Y(6.4f), bottom = f.Y(5.95f);
    const std::vector<Point> shade = {{cx - f.L(0.18f), top},
                                      {cx + f.L(0.18f), top},
                                      {cx + f.L(0.5f), bottom},
                                      {cx - f.L(0.5f), bottom}};
    FillShape(
        img, static_cast<int>(cx - f.L(0.6f)), static_cast<int>(top - 4),
        static_cast<int>(cx + f.L(0.6f)), static_cast<int>(bottom + 4),
        [&](float x, float y) { return PolygonDistance(x, y, shade); },
        [&](float, float y) {
            return Mix(Colour(118, 170, 150), Colour(84, 138, 120), (y - top) / (bottom - top));
        });
}

// A pool of light around (lx, ly) fading out over `reach`, and a darkening towards the corners
// that starts `from` of the way out and is full `span` further.
void PoolOfLight(Image& img, float lx, float ly, float reach, Rgba light, float from, float span,
                 Rgba shade) {
    const float cx = img.Width() * 0.5f, cy = img.Height() * 0.5f;
    const float corner = std::hypot(cx, cy);
    // The alpha in light and shade sets the greatest strength; glow and vignette, both 0 to 1,
    // scale it down per pixel.
    const Rgba glowColour = Premultiply(light), shadeColour = Premultiply(shade);
    for (int y = 0; y < img.Height(); ++y) {
        for (int x = 0; x < img.Width(); ++x) {
            const float px = x + 0.5f, py = y + 0.5f;
            const float glow = 1.0f - Smooth(std::hypot(px - lx, py - ly) / reach);
            img.Blend(x, y, glowColour, glow);
            // With from 0.55 and span 0.45, a pixel 0.775 of the way to the corner gives 0.5, so
            // half the darkening; one nearer than 0.55 gets none.
            const float vignette = Smooth((std::hypot(px - cx, py - cy) / corner - from) / span);
            img.Blend(x, y, shadeColour, vignette);
        }
    }
}

// Tints what is already painted, so it runs after the furniture. The centre at 5.6 sits just under
// the lampshade, whose lower rim is at 5.95.
void Light(Image& img, const Frame& f) {
    // A warm pool of light from the lamp and a gentle darkening towards the corners.
    PoolOfLight(img, f.X(0.0f), f.Y(5.6f), f.L(6.5f), Colour(255, 236, 190, 0.22f), 0.55f, 0.45f,
                Colour(60, 30, 10, 0.28f));
}

// ---- the garden of stage 2 ----------------------------------------------------------------

void Disc(Image& img, const Frame& f, float x, float y, float radius, Rgba colour,
          float softness = 1.0f) {
    const float px = f.X(x), py = f.Y(y), pr = f.L(radius);
    FillShape(
        img, static_cast<int>(px - pr - softness - 2), static_cast<int>(py - pr - softness - 2),
        static_cast<int>(px + pr + softness + 3), static_cast<int>(py + pr + softness + 3),
        [&](float sx, float sy) { return CircleDistance(sx, sy, px, py, pr); },
        [&](float, float) { return colour; }, softness);
}

// Uses the same approximate distance as the rug, so edges are softer along the longer axis. Both
// radii must be above zero.
void Oval(Image& img, const Frame& f, float x, float y, float rx, float ry, Rgba colour,
          float softness = 1.0f) {
    const float cx = f.X(x), cy = f.Y(y), ax = f.L(rx), ay = f.L(ry);
    FillShape(
        img, static_cast<int>(cx - ax - softness - 2), static_cast<int>(cy - ay - softness - 2),
        static_cast<int>(cx + ax + softness + 3), static_cast<int>(cy + ay + softness + 3),
        [=](float px, float py) {
            const float dx = (px - cx) / ax, dy = (py - cy) / ay;
            return (std::sqrt(dx * dx + dy * dy) - 1.0f) * std::min(ax, ay);
        },
        [&](float, float) { return colour; }, softness);
}

// Assigns each pixel, so it has to come first in the garden. Smooth clamps, so rows below the
// horizon keep the pale lower colour.
void Sky(Image& img, const Frame& f) {
    const Rgba top = Colour(120, 186, 236), low = Colour(214, 236, 246);
    const float horizon = f.Y(2.6f);
    for (int y = 0; y < img.Height(); ++y) {
        const Rgba c = Premultiply(Mix(top, low, Smooth(static_cast<float>(y) / horizon)));
        for (int x = 0; x < img.Width(); ++x) img.At(x, y) = c;
    }
    // A wide halo goes under the sharp sun disc. SunLight is centred on the same point, so the two
    // must move together.
    Disc(img, f, 3.9f, 6.1f, 1.1f, Colour(255, 240, 170, 0.35f), 40.0f);
    Disc(img, f, 3.9f, 6.1f, 0.62f, Colour(255, 222, 110));
    for (auto [cx, cy, rad] : {std::array<float, 3>{-1.6f, 6.3f, 0.42f},
                               {-1.05f, 6.45f, 0.55f},
                               {-0.45f, 6.3f, 0.4f},
                               {1.2f, 5.1f, 0.3f},
                               {1.6f, 5.22f, 0.38f},
                               {2.0f, 5.1f, 0.28f}})
        Disc(img, f, cx, cy, rad, Colour(255, 255, 255, 0.92f), 3.0f);
}

void Hills(Image& img, const Frame& f) {
    const Rgba far = Colour(150, 196, 140), near = Colour(112, 172, 104);
    for (int layer = 0; layer < 2; ++layer) {
        // The nearer layer sits 0.5 lower and swings more. Its crest can drop to 2.7 - 0.5 = 2.2,
        // still above the lawn's edge at 1.6, so no sky shows between them.
        const float base = f.Y(3.2f - layer * 0.5f), amp = f.L(0.35f + layer * 0.15f);
        const Rgba c = layer == 0 ? far : near;
        FillShape(
            img, 0, static_cast<int>(base - amp - 4), img.Width(), img.Height(),
            [&](float x, float y) {
                const float crest =
                    base - amp * std::sin(x / img.Width() * (4.2f - layer) + layer * 2.1f);
                return crest - y;
            },
            [&](float, float) { return c; });
    }
}

void Tree(Image& img, const Frame& f, Rng& rng) {
    Box(img, f, -4.55f, 1.6f, -3.95f, 5.0f, 0.12f, Colour(140, 96, 60), Colour(110, 74, 44));
    const Rgba leaves[] = {Colour(74, 140, 72), Colour(92, 160, 84), Colour(62, 124, 64)};
    for (int i = 0; i < 16; ++i) {
        // Spreading evenly over the radius, not the area, crowds the discs towards the middle and
        // leaves a ragged rim.
        const float a = rng.Range(0.0f, 6.283f), r = rng.Range(0.0f, 1.1f);
        Disc(img, f, -4.25f + std::cos(a) * r * 1.2f, 5.6f + std::sin(a) * r * 0.8f,
             rng.Range(0.55f, 0.85f), leaves[rng.Below(3)], 2.0f);
    }
}

void Fence(Image& img, const Frame& f) {
    SoftShadow(img, f, -5.6f, 1.3f, 5.6f, 1.6f, 0.15f, 0.25f);
    for (float y : {2.0f, 2.85f})
        Box(img, f, -5.6f, y - 0.1f, 5.6f, y + 0.1f, 0.03f, Colour(236, 226, 206),
            Colour(206, 194, 172));
    // Pickets 0.38 wide every 0.55 leave gaps of 0.17. They reach down to 1.45, and Lawn then
    // paints over the part below 1.6.
    for (float x = -5.35f; x < 5.5f; x += 0.55f) {
        const float l = x - 0.19f, r = x + 0.19f;
        Box(img, f, l, 1.45f, r, 3.25f, 0.04f, Colour(248, 242, 228), Colour(214, 204, 184));
        const std::vector<Point> tip = {
            {f.X(l), f.Y(3.24f)}, {f.X(r), f.Y(3.24f)}, {f.X(x), f.Y(3.5f)}};
        FillShape(
            img, static_cast<int>(f.X(l) - 2), static_cast<int>(f.Y(3.5f) - 2),
            static_cast<int>(f.X(r) + 3), static_cast<int>(f.Y(3.24f) + 3),
            [&](float px, float py) { return PolygonDistance(px, py, tip); },
            [](float, float) { return Colour(248, 242, 228); });
    }
}

// Overwrites whole rows from 1.6 down, trimming the hills and fence in a straight line. Beds, path
// and pond have to come after it.
void Lawn(Image& img, const Frame& f, Rng& rng) {
    const float top = f.Y(1.6f);
    const Rgba back = Colour(124, 184, 90), front = Colour(84, 150, 66);
    for (int y = static_cast<int>(top); y < img.Height(); ++y) {
        const float t = (static_cast<float>(y) - top) / (img.Height() - top);
        const Rgba c = Premultiply(Mix(back, front, t));
        for (int x = 0; x < img.Width(); ++x) img.At(x, y) = c;
    }
    // Blades of grass, longer towards the viewer.
    for (int i = 0; i < 2600; ++i) {
        const float x = rng.Range(-5.5f, 5.5f), y = rng.Range(-7.3f, 1.5f);
        // Grows from 0.08 at the far edge, y 1.5, to 0.08 + 8.8 * 0.012 = 0.186 at the near one, y
        // -7.3. The farthest tips reach 1.58, so grass stays on the lawn.
        const float len = 0.08f + (1.5f - y) * 0.012f;
        const float lean = rng.Range(-0.04f, 0.04f);
        const std::vector<Point> blade = {
            {f.X(x - 0.015f), f.Y(y)}, {f.X(x + 0.015f), f.Y(y)}, {f.X(x + lean), f.Y(y + len)}};
        const bool light = rng.Below(2) == 0;
        FillShape(
            img, static_cast<int>(f.X(x - 0.06f)), static_cast<int>(f.Y(y + len) - 2),
            static_cast<int>(f.X(x + 0.06f)) + 1, static_cast<int>(f.Y(y)) + 2,
            [&](float px, float py) { return PolygonDistance(px, py, blade); },
            [&](float, float) {
                return light ? Colour(150, 204, 110, 0.7f) : Colour(60, 120, 52, 0.6f);
            });
    }
}

void Path(Image& img, const Frame& f, Rng& rng) {
    // Stepping stones from the bottom edge up to the fence, swinging a little to the right.
    for (int i = 0; i < 9; ++i) {
        const float u = static_cast<float>(i) / 8.0f;
        const float y = -6.8f + u * 7.9f;
        // The path starts at x 0.9, swings out to 1.89 at u = 0.5 and comes back to 0.64 at the
        // fence.
        const float x = 0.9f + std::sin(u * 3.4f) * 1.0f;
        const float rx = 0.62f - u * 0.3f, ry = 0.3f - u * 0.14f;
        Oval(img, f, x + 0.05f, y - 0.06f, rx, ry, Colour(60, 70, 50, 0.35f), 6.0f);
        const int g = 176 + rng.Below(30);
        Oval(img, f, x, y, rx, ry, Colour(g, g - 6, g - 18));
        Oval(img, f, x - rx * 0.2f, y + ry * 0.25f, rx * 0.55f, ry * 0.4f,
             Colour(255, 255, 255, 0.18f), 4.0f);
    }
}

void Pond(Image& img, const Frame& f) {
    Oval(img, f, -2.7f, -4.3f, 2.35f, 1.2f, Colour(120, 110, 96));
    Oval(img, f, -2.7f, -4.3f, 2.15f, 1.02f, Colour(70, 140, 186));
    Oval(img, f, -2.55f, -4.05f, 1.6f, 0.6f, Colour(130, 196, 226, 0.55f), 18.0f);
    for (auto [cx, cy, rad] :
         {std::array<float, 3>{-3.9f, -4.6f, 0.3f}, {-1.3f, -4.75f, 0.26f}, {-2.1f, -3.65f, 0.22f}})
        Oval(img, f, cx, cy, rad, rad * 0.55f, Colour(92, 160, 80));
}

// The dark oval is larger and shifted down, so it shows 0.11 below the soil but 0.01 above it,
// like a raised near edge.
void Bed(Image& img, const Frame& f, float x, float y, float rx, float ry) {
    Oval(img, f, x, y - 0.05f, rx + 0.08f, ry + 0.06f, Colour(96, 70, 44));
    Oval(img, f, x, y, rx, ry, Colour(132, 96, 62));
    // Furrows every 0.45, kept off the rim at both ends. With rx 2.3 they run from -2.0 to 2.05,
    // ten in total.
    for (float dx = -rx + 0.3f; dx < rx - 0.2f; dx += 0.45f)
        Oval(img, f, x + dx, y, 0.16f, ry * 0.7f, Colour(110, 80, 52, 0.6f), 4.0f);
}

void SunLight(Image& img, const Frame& f) {
    PoolOfLight(img, f.X(3.9f), f.Y(6.1f), f.L(11.0f), Colour(255, 244, 200, 0.2f), 0.6f, 0.4f,
                Colour(20, 40, 10, 0.25f));
}

}  // namespace

// Paints from the wall forwards and applies the light last. Floor and then Bookcase draw from the
// shared rng, so a seed repeats its picture, while an extra draw in Floor would change the books.
Image PaintRoom(const StageLayout& layout) {
    Image img(layout.width, layout.height);
    const Frame f{layout.pixelsPerUnit, layout.width * 0.5f, layout.height * 0.5f};
    Rng rng(layout.seed);
    Wall(img, f, rng);
    Window(img, f);
    Painting(img, f);
    PendantLamp(img, f);
    Wainscot(img, f);
    Floor(img, f, rng);
    Rug(img, f);
    Bookcase(img, f, rng, -5.5f, -3.6f, -3.55f, 3.9f);
    Cabinet(img, f, 3.65f, 5.5f, -3.55f, -0.2f);
    Shelf(img, f, 3.65f, 5.5f, 1.3f);
    Shelf(img, f, 3.65f, 5.5f, 3.2f);
    Shelf(img, f, -3.3f, 3.3f, 3.25f);
    Shelf(img, f, -3.3f, 3.3f, 0.98f);
    Table(img, f);
    Light(img, f);
    return img;
}

// Fence goes before Lawn, which trims the posts, and Path after the beds, because a stone near y
// 0.1 overlaps the first one. Tree, Lawn and Path take their random numbers in that order.
Image PaintGarden(const StageLayout& layout) {
    Image img(layout.width, layout.height);
    const Frame f{layout.pixelsPerUnit, layout.width * 0.5f, layout.height * 0.5f};
    Rng rng(layout.seed);
    Sky(img, f);
    Hills(img, f);
    Tree(img, f, rng);
    Fence(img, f);
    Lawn(img, f, rng);
    Bed(img, f, -1.0f, -0.2f, 2.3f, 0.75f);
    Bed(img, f, 3.9f, -0.3f, 1.4f, 0.7f);
    Path(img, f, rng);
    Pond(img, f);
    SunLight(img, f);
    return img;
}

// Returns a picture the size of the sprite, so both can be drawn at the same place and scale.
// Positions are fractions of that size: a 200 pixel wide sprite gets lids centred at 60 and 140
// with radius 26.
Image BlinkLids(const Image& frog) {
    Image lids(frog.Width(), frog.Height());
    const float w = static_cast<float>(frog.Width()), h = static_cast<float>(frog.Height());
    Rgba skin = frog.Sample(w * 0.5f, h * 0.55f);
    // The sample is premultiplied, so dividing by alpha recovers the plain colour before it is
    // made opaque: red 0.3 at alpha 0.5 becomes 0.6. A fully transparent sample skips this, which
    // avoids dividing by zero.
    if (skin.a > 0) skin = Rgba{skin.r / skin.a, skin.g / skin.a, skin.b / skin.a, 1.0f};
    for (float ex : {kBlinkEyeX, 1.0f - kBlinkEyeX}) {
        const float cx = w * ex, cy = h * kBlinkEyeY, rx = w * kBlinkEyeRadius, ry = rx * 0.95f;
        FillShape(
            lids,
            [=](float x, float y) {
                const float dx = (x - cx) / rx, dy = (y - cy) / ry;
                return (std::sqrt(dx * dx + dy * dy) - 1.0f) * rx;
            },
            [&](float, float) { return skin; });
        // The closed eye: a dark arc below the middle of the lid.
        FillShape(
            lids,
            [=](float x, float y) {
                const float dx = (x - cx) / (rx * 0.7f);
                // Beyond the ends of the arc the distance is just large. The f suffix matters:
                // both returns need the same type for the lambda's result to be deduced.
                if (std::fabs(dx) > 1.0f) return 1e3f;
                // A parabola that sags in the middle, as pixel y grows downwards. With rx 26 its
                // ends lie 3.9 pixels below the eye's centre and its middle 11.7.
                const float arc = cy + rx * 0.15f + rx * 0.3f * (1.0f - dx * dx);
                return std::fabs(y - arc) - w * 0.012f;
            },
            [](float, float) { return Colour(40, 60, 30); });
    }
    return lids;
}

// Works on a copy, so one painted background can serve several compositions. Placements are drawn
// in list order, later ones on top, and targets lie above decoys.
Image ComposeStage(const Image& room, const StageLayout& layout, const ObjectList&,
                   const SpriteSet& sprites, bool withTargets) {
    Image img = room;
    const Frame f{layout.pixelsPerUnit, layout.width * 0.5f, layout.height * 0.5f};
    std::map<std::string, Image> shadows;
    auto place = [&](const Placement& p) {
        const Image& sprite = sprites.at(p.name);
        auto it = shadows.find(p.name);
        if (it == shadows.end()) it = shadows.emplace(p.name, sprite.Shadow(4, 0.35f)).first;
        const float x = f.X(p.x), y = f.Y(p.y);
        // Converts from the sprite's resolution to the picture's: if pixelsPerUnit is half of
        // kSpritePixelsPerUnit, an object at scale 1 is drawn at 0.5.
        const float scale = p.scale * layout.pixelsPerUnit / kSpritePixelsPerUnit;
        // The offset scales with the object but does not rotate with it, so shadows fall right and
        // down whichever way the object is turned.
        img.Draw(it->second, x + 5.0f * scale, y + 8.0f * scale, scale, p.rotation);
        img.Draw(sprite, x, y, scale, p.rotation);
    };
    for (const Placement& d : layout.decoys) place(d);
    if (withTargets)
        for (const Placement& t : layout.targets) place(t);
    return img;
}

}  // namespace tools
