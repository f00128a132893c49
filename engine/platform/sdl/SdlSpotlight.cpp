#include "engine/platform/sdl/SdlSpotlight.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/platform/sdl/SdlGeometryBatch.h"

namespace engine {

namespace {

// A multiple of 8, so that the square around the ring has its corners on segment edges.
constexpr int kSegments = 48;
constexpr int kFadeBands = 3;  // rings across the soft edge, shaded along a smoothstep

float SmoothStep(float t) {
    return t * t * (3 - 2 * t);
}

void FillRect(SdlGeometryBatch& batch, float x0, float y0, float x1, float y1, SDL_Color color) {
    if (x1 <= x0 || y1 <= y0) return;
    const SDL_FPoint pos[4] = {{x0, y1}, {x0, y0}, {x1, y0}, {x1, y1}};
    batch.Fill(pos, color);
}

}  // namespace

// The dim outside a square around the soft ring is four plain rectangles; only the square
// needs triangles, which keeps the software renderer's triangle work small.
void DrawSpotlight(SdlGeometryBatch& batch, const SpotlightShape& s, const SDL_Rect* outerClip) {
    SDL_Rect clip = s.area;
    if (outerClip && !SDL_IntersectRect(outerClip, &s.area, &clip)) return;
    if (clip.w <= 0 || clip.h <= 0) return;
    batch.SetClip(&clip);

    const float ax0 = static_cast<float>(clip.x), ay0 = static_cast<float>(clip.y);
    const float ax1 = ax0 + static_cast<float>(clip.w), ay1 = ay0 + static_cast<float>(clip.h);
    const float cx = s.centre.x, cy = s.centre.y;
    const float radius = std::max(0.0f, s.radius);
    const float fade = std::max(0.0f, s.fade);
    const float outer = radius + fade;

    float farthest = 0;
    for (float x : {ax0, ax1})
        for (float y : {ay0, ay1}) farthest = std::max(farthest, std::hypot(x - cx, y - cy));
    if (radius >= farthest) {  // the whole area lies inside the hole
        batch.SetClip(outerClip);
        return;
    }

    // A whole-pixel square around the ring: outside it, four plain rectangles; inside, the
    // triangles. Whole-pixel edges make the two meet without a gap or an overlap.
    const float sx0 = std::floor(cx - outer), sx1 = std::ceil(cx + outer);
    const float sy0 = std::floor(cy - outer), sy1 = std::ceil(cy + outer);
    if (outer <= 0 || sx1 <= ax0 || sx0 >= ax1 || sy1 <= ay0 || sy0 >= ay1) {
        FillRect(batch, ax0, ay0, ax1, ay1, s.color);
        batch.SetClip(outerClip);
        return;
    }
    const float by0 = std::max(ay0, sy0), by1 = std::min(ay1, sy1);
    FillRect(batch, ax0, ay0, ax1, by0, s.color);                 // above
    FillRect(batch, ax0, by1, ax1, ay1, s.color);                 // below
    FillRect(batch, ax0, by0, std::min(ax1, sx0), by1, s.color);  // left
    FillRect(batch, std::max(ax0, sx1), by0, ax1, by1, s.color);  // right

    // Rings from the hole's edge to the outer radius, then out to the square's edge.
    std::vector<std::pair<float, Uint8>> rings;
    const Uint8 full = s.color.a;
    if (fade > 0) {
        for (int b = 0; b <= kFadeBands; ++b) {
            float t = static_cast<float>(b) / kFadeBands;
            rings.push_back(
                {radius + fade * t, static_cast<Uint8>(std::lround(full * SmoothStep(t)))});
        }
    } else {
        rings.push_back({radius, full});
    }
    constexpr float kTwoPi = 6.28318531f;
    // Where the ray from the centre in direction (c, sn) leaves the square.
    auto onSquare = [&](float c, float sn) -> SDL_FPoint {
        const float ex = c > 0 ? sx1 : sx0, ey = sn > 0 ? sy1 : sy0;
        const float tx = std::fabs(c) > 1e-6f ? (ex - cx) / c : 1e30f;
        const float ty = std::fabs(sn) > 1e-6f ? (ey - cy) / sn : 1e30f;
        // Exactly on the edge it meets: a hair inside would reach into the next pixel row.
        return tx <= ty ? SDL_FPoint{ex, cy + sn * tx} : SDL_FPoint{cx + c * ty, ey};
    };
    const SDL_FPoint corners[4] = {{sx1, sy1}, {sx0, sy1}, {sx0, sy0}, {sx1, sy0}};
    float cornerAngle[4];
    for (int k = 0; k < 4; ++k) {
        float a = std::atan2(corners[k].y - cy, corners[k].x - cx);
        cornerAngle[k] = a < 0 ? a + kTwoPi : a;
    }

    std::vector<SDL_Vertex> tris;
    tris.reserve(static_cast<size_t>(kSegments) * (rings.size() + 2) * 6);
    const SDL_Color c = s.color;
    const SDL_Color dim{c.r, c.g, c.b, full};
    for (int i = 0; i < kSegments; ++i) {
        float a0 = kTwoPi * static_cast<float>(i) / kSegments;
        float a1 = kTwoPi * static_cast<float>(i + 1) / kSegments;
        float c0 = std::cos(a0), s0 = std::sin(a0), c1 = std::cos(a1), s1 = std::sin(a1);
        for (size_t r = 0; r + 1 < rings.size(); ++r) {
            auto [rin, ain] = rings[r];
            auto [rout, aout] = rings[r + 1];
            if (ain == 0 && aout == 0) continue;
            SDL_Color ci{c.r, c.g, c.b, ain}, co{c.r, c.g, c.b, aout};
            SDL_Vertex p0{{cx + c0 * rin, cy + s0 * rin}, ci, {}};
            SDL_Vertex p1{{cx + c1 * rin, cy + s1 * rin}, ci, {}};
            SDL_Vertex q0{{cx + c0 * rout, cy + s0 * rout}, co, {}};
            SDL_Vertex q1{{cx + c1 * rout, cy + s1 * rout}, co, {}};
            tris.insert(tris.end(), {p0, q0, q1, p0, q1, p1});
        }
        // From the outer ring to the square, with the square's corner when it falls here.
        SDL_Vertex o0{{cx + c0 * outer, cy + s0 * outer}, dim, {}};
        SDL_Vertex o1{{cx + c1 * outer, cy + s1 * outer}, dim, {}};
        SDL_Vertex b0{onSquare(c0, s0), dim, {}};
        SDL_Vertex b1{onSquare(c1, s1), dim, {}};
        const SDL_Vertex* corner = nullptr;
        SDL_Vertex k{};
        for (int j = 0; j < 4; ++j)
            if (cornerAngle[j] > a0 && cornerAngle[j] < a1) {
                k = {corners[j], dim, {}};
                corner = &k;
            }
        if (corner)
            tris.insert(tris.end(), {o0, b0, k, o0, k, b1, o0, b1, o1});
        else
            tris.insert(tris.end(), {o0, b0, b1, o0, b1, o1});
    }
    batch.Triangles(tris.data(), static_cast<int>(tris.size()));
    batch.SetClip(outerClip);
}

}  // namespace engine
