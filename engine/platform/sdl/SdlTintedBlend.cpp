#include "engine/platform/sdl/SdlTintedBlend.h"

#include <cstddef>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace engine {

namespace {

inline Uint32* Row(SDL_Surface& s, int y) {
    return reinterpret_cast<Uint32*>(static_cast<Uint8*>(s.pixels) +
                                     static_cast<ptrdiff_t>(y) * s.pitch);
}
inline const Uint32* Row(const SDL_Surface& s, int y) {
    return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s.pixels) +
                                           static_cast<ptrdiff_t>(y) * s.pitch);
}

// x / 255 for x up to 255 * 255, exactly, without a division.
inline Uint32 Div255(Uint32 x) {
    return (x + 1 + (x >> 8)) >> 8;
}

void BlendRow(const Uint32* src, Uint32* dst, int count) {
    int x = 0;
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi16(1), full = _mm_set1_epi16(255);
    const __m128i rgb = _mm_set1_epi32(0x00FFFFFF);
    // Per 16-bit lane d * (255 - a) / 255 + s; the alpha lanes are dropped afterwards.
    auto blend = [&](__m128i s, __m128i d) {
        __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
        const __m128i v = _mm_mullo_epi16(d, _mm_sub_epi16(full, a));
        const __m128i q =
            _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(v, one), _mm_srli_epi16(v, 8)), 8);
        return _mm_add_epi16(q, s);
    };
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    for (; x + 4 <= count; x += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x));
        // Text and the corners of turned copies are mostly clear, panels mostly opaque: four
        // clear texels leave the window as it is, four opaque ones replace it.
        const int clear = _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, alpha), zero));
        if (clear == 0xFFFF) continue;
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, alpha), alpha)) == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), _mm_and_si128(s, rgb));
            continue;
        }
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + x));
        const __m128i lo = blend(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero));
        const __m128i hi = blend(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x),
                         _mm_and_si128(_mm_packus_epi16(lo, hi), rgb));
    }
#endif
    for (; x < count; ++x) {
        const Uint32 s = src[x], d = dst[x], keep = 255 - (s >> 24);
        const Uint32 r = ((s >> 16) & 255) + Div255(((d >> 16) & 255) * keep);
        const Uint32 g = ((s >> 8) & 255) + Div255(((d >> 8) & 255) * keep);
        const Uint32 b = (s & 255) + Div255((d & 255) * keep);
        dst[x] = (r << 16) | (g << 8) | b;
    }
}

void BlendStraightRow(const Uint32* src, Uint32* dst, int count) {
    int x = 0;
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255);
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i rgb = _mm_set1_epi32(0x00FFFFFF);
    auto blend = [&](__m128i s, __m128i d) {
        const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
        return _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(s, a), 8),
                             _mm_srli_epi16(_mm_mullo_epi16(d, _mm_sub_epi16(full, a)), 8));
    };
    for (; x + 4 <= count; x += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x));
        const __m128i a = _mm_and_si128(s, alpha);
        const __m128i clear = _mm_cmpeq_epi32(a, zero), opaque = _mm_cmpeq_epi32(a, alpha);
        const int clearMask = _mm_movemask_epi8(clear), opaqueMask = _mm_movemask_epi8(opaque);
        if (clearMask == 0xFFFF) continue;
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + x));
        if (opaqueMask == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), _mm_and_si128(s, rgb));
            continue;
        }
        __m128i out =
            _mm_packus_epi16(blend(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero)),
                             blend(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero)));
        // SDL takes clear and opaque texels apart from the arithmetic.
        out = _mm_or_si128(_mm_andnot_si128(_mm_or_si128(clear, opaque), out),
                           _mm_or_si128(_mm_and_si128(clear, d), _mm_and_si128(opaque, s)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), _mm_and_si128(out, rgb));
    }
#endif
    for (; x < count; ++x) {
        const Uint32 s = src[x], a = s >> 24;
        if (a == 0) continue;
        if (a == 255) {
            dst[x] = s & 0x00FFFFFFu;
            continue;
        }
        const Uint32 d = dst[x];
        Uint32 out = 0;
        for (int shift = 0; shift <= 16; shift += 8)
            out |= ((((s >> shift) & 255) * a >> 8) + (((d >> shift) & 255) * (255 - a) >> 8))
                   << shift;
        dst[x] = out;
    }
}

}  // namespace

bool BlendsLikeSdl(Uint32 format, SDL_Color tint) {
    const bool white = tint.r == 255 && tint.g == 255 && tint.b == 255;
    if (white && tint.a == 255) return false;  // untinted: SDL's plain alpha blit
    if (format == SDL_PIXELFORMAT_RGB888) return !white;
    return format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_ABGR8888;
}

void PremultiplyTinted(SDL_Surface& argb, SDL_Color tint) {
    for (int y = 0; y < argb.h; ++y) {
        Uint32* row = Row(argb, y);
        for (int x = 0; x < argb.w; ++x) {
            const Uint32 p = row[x];
            // SDL divides, truncating: the tint first, then the alpha.
            Uint32 r = ((p >> 16) & 255) * tint.r / 255, g = ((p >> 8) & 255) * tint.g / 255,
                   b = (p & 255) * tint.b / 255;
            const Uint32 a = (p >> 24) * tint.a / 255;
            if (a < 255) r = r * a / 255, g = g * a / 255, b = b * a / 255;
            row[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
}

void BlendPremultiplied(const SDL_Surface& src, int srcX, int srcY, SDL_Surface& dst,
                        const SDL_Rect& dstRect) {
    for (int y = 0; y < dstRect.h; ++y)
        BlendRow(Row(src, srcY + y) + srcX, Row(dst, dstRect.y + y) + dstRect.x, dstRect.w);
}

void BlendStraight(const SDL_Surface& src, int srcX, int srcY, SDL_Surface& dst,
                   const SDL_Rect& dstRect) {
    for (int y = 0; y < dstRect.h; ++y)
        BlendStraightRow(Row(src, srcY + y) + srcX, Row(dst, dstRect.y + y) + dstRect.x, dstRect.w);
}

}  // namespace engine
