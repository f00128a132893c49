#include "engine/platform/sdl/SdlSpotlight.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/platform/sdl/SdlGeometryBatch.h"

namespace engine {

namespace {

constexpr int kSegments = 72;
constexpr int kFadeBands = 4;  // rings across the soft edge, shaded along a smoothstep

float SmoothStep(float t) {
    return t * t * (3 - 2 * t);
}

}  // namespace

void DrawSpotlight(SdlGeometryBatch& batch, const SpotlightShape& s, const SDL_Rect* outerClip) {
    SDL_Rect clip = s.area;
    if (outerClip && !SDL_IntersectRect(outerClip, &s.area, &clip)) return;
    if (clip.w <= 0 || clip.h <= 0) return;
    batch.SetClip(&clip);

    const float cx = s.centre.x, cy = s.centre.y;
    float farthest = 0;
    for (float x : {static_cast<float>(clip.x), static_cast<float>(clip.x + clip.w)})
        for (float y : {static_cast<float>(clip.y), static_cast<float>(clip.y + clip.h)})
            farthest = std::max(farthest, std::hypot(x - cx, y - cy));
    const float radius = std::max(0.0f, s.radius);
    const float fade = std::max(0.0f, s.fade);

    if (radius >= farthest) return;  // the whole area lies inside the hole
    if (radius + fade <= 0) {
        const float x0 = static_cast<float>(clip.x), y0 = static_cast<float>(clip.y);
        const float x1 = x0 + static_cast<float>(clip.w), y1 = y0 + static_cast<float>(clip.h);
        const SDL_FPoint pos[4] = {{x0, y1}, {x0, y0}, {x1, y0}, {x1, y1}};
        const SDL_FPoint uv[4] = {};
        batch.Quad(nullptr, pos, uv, s.color);
        batch.SetClip(outerClip);
        return;
    }

    // Rings from the hole's edge outwards; the last one lies beyond every corner of the area.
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
    rings.push_back({std::max(farthest, rings.back().first) + 2, full});

    std::vector<SDL_Vertex> tris;
    tris.reserve(kSegments * (rings.size() - 1) * 6);
    SDL_Color c = s.color;
    for (int i = 0; i < kSegments; ++i) {
        float a0 = 2 * 3.14159265f * static_cast<float>(i) / kSegments;
        float a1 = 2 * 3.14159265f * static_cast<float>(i + 1) / kSegments;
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
    }
    batch.Triangles(tris.data(), static_cast<int>(tris.size()));
    batch.SetClip(outerClip);
}

}  // namespace engine
