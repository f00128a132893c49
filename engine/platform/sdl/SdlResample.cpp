/*
 * Resizes a rectangle of a surface to a new ARGB surface in two passes, first along the rows and
 * then down the columns. Weights works out, once for each axis, which texels feed each output
 * position; shrinking averages the texels covered and growing blends the two nearest. Colours are
 * weighted by alpha between the passes and divided by it at the end.
 */
#include "engine/platform/sdl/SdlResample.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

namespace {

struct Tap {
    int index;
    float weight;
};

// For each output position along one axis, the source texels it draws from.
std::vector<std::vector<Tap>> Weights(int srcStart, int srcLen, int dstLen) {
    std::vector<std::vector<Tap>> out(static_cast<size_t>(dstLen));
    const float scale = static_cast<float>(srcLen) / static_cast<float>(dstLen);
    for (int i = 0; i < dstLen; ++i) {
        auto& taps = out[static_cast<size_t>(i)];
        // Each output pixel averages the span of texels it covers, and the weights add up to 1.
        // Five texels to two gives a scale of 2.5, and the first output takes 1, 1 and 0.5 texels,
        // weighted 0.4, 0.4 and 0.2.
        if (scale > 1) {
            float a = static_cast<float>(i) * scale, b = a + scale;
            for (int s = static_cast<int>(std::floor(a)); s < static_cast<int>(std::ceil(b)); ++s) {
                float overlap =
                    std::min(b, static_cast<float>(s + 1)) - std::max(a, static_cast<float>(s));
                if (overlap > 0)
                    taps.push_back({srcStart + std::clamp(s, 0, srcLen - 1), overlap / scale});
            }
        } else {
            // Lines up pixel centres. Growing two texels to four puts the first output at -0.25,
            // where both taps clamp to texel 0, and the second at 0.25, which takes 0.75 of texel
            // 0 and 0.25 of texel 1.
            float c = (static_cast<float>(i) + 0.5f) * scale - 0.5f;
            int s0 = static_cast<int>(std::floor(c));
            float f = c - static_cast<float>(s0);
            taps.push_back({srcStart + std::clamp(s0, 0, srcLen - 1), 1 - f});
            taps.push_back({srcStart + std::clamp(s0 + 1, 0, srcLen - 1), f});
        }
    }
    return out;
}

}  // namespace

SDL_Surface* ResampleSurface(SDL_Surface* source, const SDL_Rect& area, int w, int h) {
    // The caller owns the surface returned. The area must lie within the source, because taps are
    // clamped to the area and not to the surface.
    if (w <= 0 || h <= 0 || area.w <= 0 || area.h <= 0) return nullptr;
    SDL_Surface* src = SDL_ConvertSurfaceFormat(source, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!src) return nullptr;
    SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!dst) {
        SDL_FreeSurface(src);
        return nullptr;
    }
    auto xs = Weights(area.x, area.w, w);
    auto ys = Weights(area.y, area.h, h);
    // Rows of the area, shrunk or grown horizontally, premultiplied.
    std::vector<float> rows(static_cast<size_t>(area.h) * w * 4, 0.0f);
    SDL_LockSurface(src);
    for (int y = 0; y < area.h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(src->pixels) +
                                                          (area.y + y) * src->pitch);
        float* out = &rows[static_cast<size_t>(y) * w * 4];
        for (int x = 0; x < w; ++x) {
            float a = 0, r = 0, g = 0, b = 0;
            for (const Tap& t : xs[static_cast<size_t>(x)]) {
                Uint32 p = row[t.index];
                // Weighting colour by alpha keeps transparent texels from tinting the edges:
                // opaque red and clear green in equal parts give pure red at alpha 128.
                float pa = static_cast<float>(p >> 24) * t.weight;
                a += pa;
                r += static_cast<float>((p >> 16) & 255) * pa;
                g += static_cast<float>((p >> 8) & 255) * pa;
                b += static_cast<float>(p & 255) * pa;
            }
            out[x * 4 + 0] = a;
            out[x * 4 + 1] = r;
            out[x * 4 + 2] = g;
            out[x * 4 + 3] = b;
        }
    }
    SDL_UnlockSurface(src);
    SDL_LockSurface(dst);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(dst->pixels) + y * dst->pitch);
        for (int x = 0; x < w; ++x) {
            float a = 0, r = 0, g = 0, b = 0;
            for (const Tap& t : ys[static_cast<size_t>(y)]) {
                // Taps hold source row numbers, while rows begins at the top of the area.
                const float* in = &rows[(static_cast<size_t>(t.index - area.y) * w + x) * 4];
                a += in[0] * t.weight;
                r += in[1] * t.weight;
                g += in[2] * t.weight;
                b += in[3] * t.weight;
            }
            // Undoes the alpha weighting; a fully transparent result gets black instead of a
            // division by zero.
            auto channel = [a](float v) {
                return static_cast<Uint32>(std::clamp(a > 0 ? v / a : 0.0f, 0.0f, 255.0f) + 0.5f);
            };
            Uint32 alpha = static_cast<Uint32>(std::clamp(a, 0.0f, 255.0f) + 0.5f);
            row[x] = (alpha << 24) | (channel(r) << 16) | (channel(g) << 8) | channel(b);
        }
    }
    SDL_UnlockSurface(dst);
    SDL_FreeSurface(src);
    return dst;
}

}  // namespace engine
