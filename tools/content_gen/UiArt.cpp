/*
 * Paints sprites as stacked fills: one callback gives a point's signed distance to an outline,
 * negative inside, and another gives its colour, so later fills cover earlier ones. Soft light
 * effects skip the shapes and compute each pixel directly. MakeUiArt runs the painters and pairs
 * each result with its output path, while composite pictures reuse smaller ones, as PartyPicture
 * does with EmojiOnBurst and ConfettiPiece. Pixels written directly hold premultiplied colour.
 * Each function that scatters things owns an Rng with a fixed seed, so adding or removing a draw
 * shifts everything placed after it in that picture.
 */
#include "tools/content_gen/UiArt.h"

#include <cmath>

#include "tools/content_gen/Rng.h"
#include "tools/content_gen/Shapes.h"

namespace tools {
namespace {

constexpr float kPi = 3.14159265f;
const Rgba kWhite = Colour(255, 255, 255);

Image RoundedRect(int w, int h, float radius) {
    Image img(w, h);
    FillShape(
        img,
        [&](float x, float y) {
            // Half-extents stop one pixel short of the image, so the edge is not cut off by the
            // border: a 96-pixel side gives a box from 1 to 95.
            return RoundedBoxDistance(x, y, w * 0.5f, h * 0.5f, w * 0.5f - 1, h * 0.5f - 1, radius);
        },
        [](float, float) { return kWhite; });
    return img;
}

Image Button() {
    // A lighter face over a slightly darker lip reads as a raised key after tinting.
    const int w = 128, h = 96;
    Image img(w, h);
    FillShape(
        img,
        [&](float x, float y) {
            // The lip spans y 5 to 95 and the face below spans y 1 to 89, so six pixels of lip
            // stay visible under the face. Both have the same width and corner radius, which keeps
            // their sides aligned.
            return RoundedBoxDistance(x, y, w * 0.5f, h * 0.5f + 2, w * 0.5f - 1, h * 0.5f - 3, 34);
        },
        [](float, float) { return Colour(200, 200, 200); });
    FillShape(
        img,
        [&](float x, float y) {
            return RoundedBoxDistance(x, y, w * 0.5f, h * 0.5f - 3, w * 0.5f - 1, h * 0.5f - 4, 34);
        },
        [&](float, float y) { return Mix(kWhite, Colour(232, 232, 232), y / h); });
    return img;
}

// Unshaded circles fill the image up to a one-pixel margin. The shaded one is smaller, to leave
// room for its shadow: at size 64 the rim has radius 26 and the face 23 around the same centre,
// which leaves a 3-pixel ring of grey.
Image Circle(int size, bool shaded) {
    Image img(size, size);
    const float c = size * 0.5f;
    if (shaded) {
        // Knob: soft shadow, a grey rim and a white face.
        FillShape(
            img, [&](float x, float y) { return CircleDistance(x, y, c, c + 2, c - 6); },
            [](float, float) { return Colour(0, 0, 0, 0.35f); }, 6.0f);
        FillShape(
            img, [&](float x, float y) { return CircleDistance(x, y, c, c - 1, c - 6); },
            [](float, float) { return Colour(210, 210, 210); });
        FillShape(
            img, [&](float x, float y) { return CircleDistance(x, y, c, c - 1, c - 9); },
            [&](float, float y) { return Mix(kWhite, Colour(240, 240, 240), y / size); });
        return img;
    }
    FillShape(
        img, [&](float x, float y) { return CircleDistance(x, y, c, c, c - 1); },
        [](float, float) { return kWhite; });
    return img;
}

// A round key with a magnifying glass that holds a plus or a minus: the zoom buttons.
Image ZoomIcon(bool plus) {
    const int size = 192;
    const float c = size * 0.5f;
    const Rgba ink = Colour(74, 44, 22);
    Image img(size, size);
    FillShape(
        img, [&](float x, float y) { return CircleDistance(x, y, c, c + 4, c - 10); },
        [](float, float) { return Colour(0, 0, 0, 0.35f); }, 8.0f);
    FillShape(
        img, [&](float x, float y) { return CircleDistance(x, y, c, c, c - 10); },
        [](float, float) { return Colour(205, 205, 205); });
    FillShape(
        img, [&](float x, float y) { return CircleDistance(x, y, c, c - 2, c - 15); },
        [&](float, float y) { return Mix(kWhite, Colour(236, 236, 236), y / size); });
    // Lens up and to the left, handle down to the right.
    const float lx = c - 12, ly = c - 12, lr = 38, ring = 11;
    // Taking the absolute distance to a circle and subtracting half the thickness turns the disc
    // into a ring, here from radius 32.5 to 43.5.
    FillShape(
        img,
        [&](float x, float y) { return std::fabs(CircleDistance(x, y, lx, ly, lr)) - ring / 2; },
        [&](float, float) { return ink; });
    // The handle runs along the 45-degree diagonal, d being both sine and cosine. It starts at
    // 41.5 from the lens centre, inside the ring's outer edge at 43.5, so no gap shows where they
    // meet.
    const float d = 0.7071f, hw = 9, from = lr + ring / 2 - 2, to = lr + 48;
    // Corners go round the outline in order, each offset by hw to one side of the diagonal. The
    // fill then grows the polygon by 3, which rounds the corners and makes the handle 24 wide
    // instead of 18.
    const std::vector<Point> handle = {{lx + d * from - d * hw, ly + d * from + d * hw},
                                       {lx + d * from + d * hw, ly + d * from - d * hw},
                                       {lx + d * to + d * hw, ly + d * to - d * hw},
                                       {lx + d * to - d * hw, ly + d * to + d * hw}};
    FillShape(
        img, [&](float x, float y) { return PolygonDistance(x, y, handle) - 3; },
        [&](float, float) { return ink; });
    // Both strokes are centred on the lens, and the plus is the minus with a second bar of swapped
    // extents. A half-length of 20 stays clear of the ring's inner edge at 32.5.
    auto bar = [&](float halfW, float halfH) {
        FillShape(
            img,
            [&](float x, float y) { return RoundedBoxDistance(x, y, lx, ly, halfW, halfH, 3); },
            [&](float, float) { return ink; });
    };
    bar(20, 5.5f);
    if (plus) bar(5.5f, 20);
    return img;
}

Image Tooltip() {
    // The tail sits in the bottom-left corner cell so nine-slice stretching leaves it alone.
    const int w = 240, h = 140, bodyH = 108;
    Image img(w, h);
    // The tail's base lies at y 98, inside the body that ends at y 107, so the two join without a
    // seam. Its tip reaches down to y 136.
    const std::vector<Point> tail = {{30, bodyH - 10.0f}, {64, bodyH - 10.0f}, {26, h - 4.0f}};
    auto shape = [&](float grow) {
        // Captures by value because the returned callback outlives this call and its grow
        // parameter. The minimum of two distances is the union of body and tail, and subtracting
        // grow moves the joint outline outwards.
        return [=](float x, float y) {
            return std::min(RoundedBoxDistance(x, y, w * 0.5f, bodyH * 0.5f + 2, w * 0.5f - 3,
                                               bodyH * 0.5f - 3, 28),
                            PolygonDistance(x, y, tail)) -
                   grow;
        };
    };
    // Growing by 2 and then by -1 leaves a 3-pixel grey border that follows body and tail as one
    // outline. The larger shape still ends one pixel inside the image's left and right edges.
    FillShape(img, shape(2.0f), [](float, float) { return Colour(190, 190, 190); });
    FillShape(img, shape(-1.0f), [](float, float) { return kWhite; });
    return img;
}

Image ListEntry() {
    const int s = 128;
    Image img(s, s);
    FillShape(
        img, [&](float x, float y) { return RoundedBoxDistance(x, y, 64, 64, 63, 63, 24); },
        [](float, float) { return Colour(214, 214, 214); });
    // The inner box is 5 pixels smaller on each side, which leaves the border, and its slight
    // transparency lets a little of the grey underneath show through.
    FillShape(
        img, [&](float x, float y) { return RoundedBoxDistance(x, y, 64, 64, 58, 58, 20); },
        [](float, float) { return Colour(255, 255, 255, 0.94f); });
    return img;
}

// A corner radius equal to the half-height turns the ends into semicircles, so w should be at
// least h.
Image Pill(int w, int h) {
    Image img(w, h);
    FillShape(
        img,
        [&](float x, float y) {
            return RoundedBoxDistance(x, y, w * 0.5f, h * 0.5f, w * 0.5f - 1, h * 0.5f - 1,
                                      h * 0.5f - 1);
        },
        [](float, float) { return kWhite; });
    return img;
}

// Kinds 0 to 3 have their own case and every other value gives the star. The pieces are white so
// that PartyPicture can colour them by multiplying.
Image ConfettiPiece(int kind) {
    switch (kind) {
        case 0: {  // strip
            Image img(32, 16);
            FillShape(
                img, [](float x, float y) { return RoundedBoxDistance(x, y, 16, 8, 14, 5, 1.5f); },
                [](float, float) { return kWhite; });
            return img;
        }
        case 1: {  // disc
            Image img(20, 20);
            FillShape(
                img, [](float x, float y) { return CircleDistance(x, y, 10, 10, 8); },
                [](float, float) { return kWhite; });
            return img;
        }
        case 2: {  // triangle
            Image img(24, 24);
            const std::vector<Point> tri = {{12, 3}, {22, 20}, {2, 20}};
            FillShape(
                img, [&](float x, float y) { return PolygonDistance(x, y, tri); },
                [](float, float) { return kWhite; });
            return img;
        }
        case 3: {  // curled ribbon
            Image img(44, 18);
            FillShape(
                img,
                [](float x, float y) {
                    // The centre line makes one full sine wave between x 4 and x 40, swinging 4.5
                    // around y 9: at x 13 the sine is 1 and mid is 13.5.
                    const float mid = 9 + 4.5f * std::sin((x - 4) / 36 * 2 * kPi);
                    const float along = std::max(4 - x, x - 40);
                    // The maximum intersects the wavy band with the range x 4 to 40, which cuts
                    // the ends straight. The band is measured vertically, so it looks thinner
                    // where the wave is steep.
                    return std::max(std::fabs(y - mid) - 2.6f, along);
                },
                [](float, float) { return kWhite; });
            return img;
        }
        default: {  // star
            Image img(28, 28);
            const std::vector<Point> star = StarPolygon(14, 15, 12, 5.5f, 5, 0);
            FillShape(
                img, [&](float x, float y) { return PolygonDistance(x, y, star); },
                [](float, float) { return kWhite; });
            return img;
        }
    }
}

Image Sparkle() {
    const int s = 64;
    Image img(s, s);
    for (int y = 0; y < s; ++y) {
        for (int x = 0; x < s; ++x) {
            const float dx = std::fabs(x + 0.5f - 32) / 32, dy = std::fabs(y + 0.5f - 32) / 32;
            // Each term is one arm of the cross. The first is positive where dx * 6 + dy < 1, a
            // vertical spike that reaches the image edge at dx 0 but is only a sixth as wide; the
            // second is the same spike lying flat.
            const float cross = std::max(0.0f, 1 - dx * 6 - dy) + std::max(0.0f, 1 - dy * 6 - dx);
            const float core = std::max(0.0f, 1 - std::hypot(dx, dy) * 2.2f);
            // The core fades out at a distance of about 0.45 and is squared for a softer edge.
            // Near the centre the sum exceeds 1, so it is capped before it becomes a colour.
            const float a = std::min(1.0f, cross * 0.9f + core * core);
            // The same value in all four channels is white premultiplied by its alpha.
            img.At(x, y) = Rgba{a, a, a, a};
        }
    }
    return img;
}

Image Glow() {
    const int s = 128;
    Image img(s, s);
    for (int y = 0; y < s; ++y)
        for (int x = 0; x < s; ++x) {
            const float d = std::hypot(x + 0.5f - 64, y + 0.5f - 64) / 64;
            // Squaring gives a quick falloff, 0.25 at half the radius. The test for d >= 1 matters
            // in the corners, where d reaches about 1.4 and the square would rise again.
            const float a = d >= 1 ? 0 : (1 - d) * (1 - d);
            img.At(x, y) = Rgba{a, a, a, a};
        }
    return img;
}

// A red cross in a ring, outlined in white over a soft shadow so it reads on any part of
// the picture.
Image MissMarker() {
    const int s = 128;
    const float c = s * 0.5f;
    Image img(s, s);
    auto bar = [c](float x, float y, float dirX, float dirY) {
        // Distance to the segment through the centre along (dirX, dirY), half-length 24.
        const float t = std::clamp((x - c) * dirX + (y - c) * dirY, -24.0f, 24.0f);
        return std::hypot(x - c - t * dirX, y - c - t * dirY);
    };
    const float k = 0.70710678f;
    auto shape = [&](float grow) {
        // Copies grow, which is gone once the outer call returns; the references to bar, c and k
        // stay valid until the end of the function.
        return [&, grow](float x, float y) {
            // The ring covers radius 41 to 55. The arms of the cross reach 24 plus a rounded cap
            // of 8, so they end at 32 and leave a gap that stays open even after both are grown by
            // 4 for the white outline.
            const float ring = std::fabs(std::hypot(x - c, y - c) - 48) - 7;
            const float cross = std::min(bar(x, y, k, k), bar(x, y, k, -k)) - 8;
            return std::min(ring, cross) - grow;
        };
    };
    // Subtracting 3 from y moves the shadow down. Ring radius 55, growth 5 and shift 3 add up to
    // 63 of the 64 pixels available below the centre.
    FillShape(
        img, [&](float x, float y) { return shape(5)(x, y - 3); },
        [](float, float) { return Colour(40, 0, 0, 0.45f); }, 6.0f);
    FillShape(img, shape(4), [](float, float) { return kWhite; });
    FillShape(img, shape(0), [](float, float y) {
        return Mix(Colour(255, 70, 60), Colour(205, 20, 30), y / 128);
    });
    return img;
}

Image Sunburst(int size, Rgba inner, Rgba rays) {
    Image img(size, size);
    const float c = size * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float dx = x + 0.5f - c, dy = y + 0.5f - c;
            const float d = std::hypot(dx, dy) / c;
            if (d >= 1) continue;
            const float angle = std::atan2(dy, dx);
            // Twelve soft-edged rays, fading out towards the rim.
            const float wave = std::cos(angle * 12);
            // Tripling the wave before clamping gives each ray a flat full-strength middle,
            // reached at a cosine of one third, with short soft sides. Negative halves of the wave
            // clamp to 0 and form the gaps.
            const float ray = std::clamp(wave * 3.0f, 0.0f, 1.0f) * (1 - d) * (1 - d);
            const float glow = std::max(0.0f, 1 - d * 1.6f);
            // Alpha is scaled before Premultiply so that the colour channels shrink with it. The
            // glow goes on second, over the rays, and ends at d 0.625.
            img.Blend(x, y, Premultiply(Rgba{rays.r, rays.g, rays.b, rays.a * ray}));
            img.Blend(x, y, Premultiply(Rgba{inner.r, inner.g, inner.b, inner.a * glow * glow}));
        }
    return img;
}

Image BigStar() {
    const int s = 256;
    Image img(s, s);
    const std::vector<Point> star = StarPolygon(128, 136, 108, 48, 5, 0);
    auto rounded = [&](float grow) {
        // Subtracting 8 swells the star beyond its polygon, which rounds the points. With grow at
        // 4 and then -4, the dark star leaves an 8-pixel rim around the bright one.
        return [&, grow](float x, float y) { return PolygonDistance(x, y, star) - 8 - grow; };
    };
    FillShape(
        img, [&](float x, float y) { return PolygonDistance(x, y - 6, star) - 8; },
        [](float, float) { return Colour(120, 60, 0, 0.35f); }, 8.0f);
    FillShape(img, rounded(4), [](float, float) { return Colour(214, 132, 8); });
    FillShape(img, rounded(-4), [](float, float y) {
        return Mix(Colour(255, 228, 92), Colour(248, 166, 30), y / 256);
    });
    // Shine across the upper left.
    FillShape(
        img,
        [&](float x, float y) {
            const float dx = (x - 100) / 46, dy = (y - 88) / 24;
            // The first part approximates the distance to an ellipse with half-axes 46 and 24: the
            // normalised radius minus 1, scaled back to pixels by the short axis. The maximum with
            // the star's distance keeps the shine inside the star.
            return std::max((std::sqrt(dx * dx + dy * dy) - 1) * 24, PolygonDistance(x, y, star));
        },
        [](float, float) { return Colour(255, 255, 255, 0.45f); }, 3.0f);
    return img;
}

Image EmojiOnBurst(const Image& emoji, int size, float emojiScale, Rgba inner, Rgba rays) {
    Image img = Sunburst(size, inner, rays);
    const Image shadow = emoji.Shadow(4, 0.3f);
    // The shadow goes down first so that the emoji covers it. Its offset grows with the emoji: at
    // scale 1.45 it is 5.8 right and 11.6 down.
    img.Draw(shadow, size * 0.5f + 4 * emojiScale, size * 0.5f + 8 * emojiScale, emojiScale);
    img.Draw(emoji, size * 0.5f, size * 0.5f, emojiScale);
    return img;
}

Image PartyPicture(const Image& popper) {
    Image img =
        EmojiOnBurst(popper, 320, 1.35f, Colour(255, 240, 200, 0.9f), Colour(255, 190, 120, 0.55f));
    Rng rng(77);
    const Rgba colours[] = {Colour(240, 84, 84), Colour(80, 170, 240), Colour(255, 206, 60),
                            Colour(120, 210, 120), Colour(200, 120, 230)};
    for (int i = 0; i < 26; ++i) {
        // Shape and colour use the same index, so a given shape has the same colour throughout the
        // picture.
        Image piece = ConfettiPiece(i % 5);
        const Rgba c = colours[i % 5];
        for (int y = 0; y < piece.Height(); ++y)
            for (int x = 0; x < piece.Width(); ++x) {
                Rgba& p = piece.At(x, y);
                // The piece is premultiplied white, so its alpha is the coverage and multiplying
                // the tint by it gives a premultiplied coloured pixel with unchanged edges.
                p = Rgba{c.r * p.a, c.g * p.a, c.b * p.a, p.a};
            }
        float x, y;
        // Draws again until the piece lies at least 100 pixels from the centre, which keeps the
        // middle of the emoji clear. The corners of the range are about 198 away, so acceptable
        // positions exist.
        do {
            x = rng.Range(20, 300), y = rng.Range(20, 300);
        } while (std::hypot(x - 160, y - 160) < 100);
        img.Draw(piece, x, y, rng.Range(0.7f, 1.1f), rng.Range(-180, 180));
    }
    return img;
}

Image TitleBackground(const std::vector<Image>& decoys) {
    const int w = 1080, h = 1920;
    Image img(w, h);
    for (int y = 0; y < h; ++y) {
        // The gradient only depends on y, so its colour is worked out once per row.
        const Rgba c = Premultiply(
            Mix(Colour(255, 214, 170), Colour(178, 150, 226), static_cast<float>(y) / h));
        for (int x = 0; x < w; ++x) img.At(x, y) = c;
    }
    Rng rng(2024);
    for (int i = 0; i < 22; ++i) {
        const float cx = rng.Range(0, w), cy = rng.Range(0, h), r = rng.Range(40, 160);
        // Limits the fill to a box around the circle rather than visiting the whole 1080 x 1920
        // image 22 times. The margin of 20 leaves room for the soft edge of 12.
        FillShape(
            img, static_cast<int>(cx - r - 20), static_cast<int>(cy - r - 20),
            static_cast<int>(cx + r + 20), static_cast<int>(cy + r + 20),
            [&](float x, float y) { return CircleDistance(x, y, cx, cy, r); },
            [](float, float) { return Colour(255, 255, 255, 0.12f); }, 12.0f);
    }
    // Scattered objects on a loose grid so none piles onto another.
    int k = 0;
    // The emptiness test also guards the modulo below, which would otherwise divide by zero. k
    // counts across rows, so the decoys repeat in list order over the 45 cells.
    for (int gy = 0; gy < 9 && !decoys.empty(); ++gy)
        for (int gx = 0; gx < 5; ++gx, ++k) {
            // Cells are 216 wide and the jitter is at most a quarter cell either way, so
            // neighbouring centres in a row stay at least 108 pixels apart.
            const float cx = (gx + 0.5f + rng.Range(-0.25f, 0.25f)) * w / 5.0f;
            const float cy = (gy + 0.5f + rng.Range(-0.25f, 0.25f)) * h / 9.0f;
            img.Draw(decoys[static_cast<size_t>(k) % decoys.size()], cx, cy, rng.Range(0.6f, 0.9f),
                     rng.Range(-25, 25), 0.28f);
        }
    return img;
}

}  // namespace

// Pictures built around an object are left out without an error when that object is not in the
// set. The other entries do not depend on it.
std::vector<NamedImage> MakeUiArt(const SpriteSet& objects, const std::vector<Image>& decoys) {
    std::vector<NamedImage> out;
    out.push_back({"art/ui/panel.png", RoundedRect(96, 96, 28)});
    out.push_back({"art/ui/button.png", Button()});
    out.push_back({"art/ui/circle.png", Circle(128, false)});
    out.push_back({"art/ui/tooltip.png", Tooltip()});
    out.push_back({"art/ui/list_entry.png", ListEntry()});
    out.push_back({"art/ui/white.png", RoundedRect(8, 8, 0)});
    out.push_back({"art/ui/slider_track.png", Pill(128, 24)});
    out.push_back({"art/ui/slider_knob.png", Circle(64, true)});
    out.push_back({"art/ui/zoom_in.png", ZoomIcon(true)});
    out.push_back({"art/ui/zoom_out.png", ZoomIcon(false)});
    if (auto it = objects.find("heart"); it != objects.end()) {
        Image lost = it->second.Desaturated(0.0f);
        lost.MultiplyAlpha(0.55f);
        out.push_back({"art/ui/heart_lost.png", lost});
    }
    out.push_back({"art/ui/clear_star.png", BigStar()});
    if (auto it = objects.find("trophy"); it != objects.end())
        out.push_back({"art/ui/clear_trophy.png",
                       EmojiOnBurst(it->second, 320, 1.45f, Colour(255, 244, 190, 0.95f),
                                    Colour(255, 210, 80, 0.6f))});
    if (auto it = objects.find("party_popper"); it != objects.end())
        out.push_back({"art/ui/clear_party.png", PartyPicture(it->second)});
    out.push_back({"art/ui/title_background.png", TitleBackground(decoys)});
    // The order must match the cases of ConfettiPiece; index 4 reaches its default, the star.
    const char* pieces[] = {"strip", "disc", "triangle", "ribbon", "star"};
    for (int i = 0; i < 5; ++i)
        out.push_back({std::string("art/fx/confetti_") + pieces[i] + ".png", ConfettiPiece(i)});
    out.push_back({"art/fx/sparkle.png", Sparkle()});
    out.push_back({"art/fx/glow.png", Glow()});
    out.push_back({"art/fx/miss_marker.png", MissMarker()});
    return out;
}

}  // namespace tools
