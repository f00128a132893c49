// The hand-drawn tinted copy gives SDL's own pixels: for every colour and alpha of a texel
// over every third background value, under tints that change colour, alpha or both, the
// premultiplied copy blended by hand equals SDL's tinted blended blit of the straight texels,
// whichever of the texture formats in use they come in (ARGB, ABGR, opaque RGB).
#include <gtest/gtest.h>

#if GLIMWISE_HAVE_SDL
#include <SDL.h>

#include "engine/platform/sdl/SdlTintedBlend.h"

using namespace engine;

namespace {

struct Surfaces {
    SDL_Surface* texels = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* stored = nullptr;  // texels in the texture's format
    SDL_Surface* copy = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* bySdl = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Surface* byHand = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, SDL_PIXELFORMAT_RGB888);
    ~Surfaces() {
        for (SDL_Surface* s : {texels, stored, copy, bySdl, byHand}) SDL_FreeSurface(s);
    }
};

Uint32& At(SDL_Surface* s, int x, int y) {
    return reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x];
}

// A background colour for step d of a sweep: every channel moves, in different ways.
Uint32 Background(int d) {
    return (static_cast<Uint32>(d) << 16) | (static_cast<Uint32>(255 - d) << 8) |
           static_cast<Uint32>((d * 7) & 255);
}

}  // namespace

class SdlTintedBlend : public ::testing::TestWithParam<Uint32> {};

TEST_P(SdlTintedBlend, MatchesSdlsTintedBlendedCopy) {
    Surfaces s;
    ASSERT_TRUE(s.texels && s.copy && s.bySdl && s.byHand) << SDL_GetError();
    // Colour x (three different channels) at alpha y.
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            At(s.texels, x, y) =
                (static_cast<Uint32>(GetParam() == SDL_PIXELFORMAT_RGB888 ? 255 : y) << 24) |
                (static_cast<Uint32>(x) << 16) | (static_cast<Uint32>(255 - x) << 8) |
                static_cast<Uint32>(x ^ 0x5A);
    s.stored = SDL_ConvertSurfaceFormat(s.texels, GetParam(), 0);
    ASSERT_TRUE(s.stored) << SDL_GetError();
    const SDL_Color tints[] = {
        {77, 158, 255, 255}, {255, 255, 255, 128}, {255, 222, 115, 255},
        {36, 41, 61, 153},   {0, 255, 1, 254},
    };
    for (const SDL_Color& tint : tints) {
        if (!BlendsLikeSdl(GetParam(), tint)) continue;
        SDL_SetSurfaceBlendMode(s.texels, SDL_BLENDMODE_NONE);
        SDL_BlitSurface(s.texels, nullptr, s.copy, nullptr);
        PremultiplyTinted(*s.copy, tint);
        SDL_SetSurfaceBlendMode(s.stored, SDL_BLENDMODE_BLEND);
        SDL_SetSurfaceColorMod(s.stored, tint.r, tint.g, tint.b);
        SDL_SetSurfaceAlphaMod(s.stored, tint.a);
        for (int d = 0; d < 256; d += 3) {
            const Uint32 background = Background(d);
            SDL_FillRect(s.bySdl, nullptr, background);
            SDL_FillRect(s.byHand, nullptr, background);
            SDL_BlitSurface(s.stored, nullptr, s.bySdl, nullptr);
            // Off the left edge by one, so that the loops' odd tails are covered too.
            BlendPremultiplied(*s.copy, 0, 0, *s.byHand, {0, 0, 255, 256});
            BlendPremultiplied(*s.copy, 255, 0, *s.byHand, {255, 0, 1, 256});
            int wrong = 0;
            for (int y = 0; y < 256 && wrong < 3; ++y)
                for (int x = 0; x < 256 && wrong < 3; ++x) {
                    const Uint32 want = At(s.bySdl, x, y) & 0xFFFFFF,
                                 got = At(s.byHand, x, y) & 0xFFFFFF;
                    if (want != got) {
                        ++wrong;
                        ADD_FAILURE() << "tint " << int(tint.r) << "," << int(tint.g) << ","
                                      << int(tint.b) << "," << int(tint.a) << " background " << d
                                      << " texel " << x << " alpha " << y << ": SDL " << std::hex
                                      << want << ", by hand " << got;
                    }
                }
            if (wrong) return;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(TextureFormats, SdlTintedBlend,
                         ::testing::Values(SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_ABGR8888,
                                           SDL_PIXELFORMAT_RGB888));
#endif

#if GLIMWISE_HAVE_SDL
// Untinted ARGB texels blended by hand: SDL's own pixels for every colour, alpha and every
// second background value.
TEST(SdlStraightBlend, MatchesSdlsBlendedCopy) {
    Surfaces s;
    ASSERT_TRUE(s.texels && s.bySdl && s.byHand) << SDL_GetError();
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            At(s.texels, x, y) = (static_cast<Uint32>(y) << 24) | (static_cast<Uint32>(x) << 16) |
                                 (static_cast<Uint32>(255 - x) << 8) |
                                 static_cast<Uint32>(x ^ 0x5A);
    SDL_SetSurfaceBlendMode(s.texels, SDL_BLENDMODE_BLEND);
    for (int d = 0; d < 256; d += 2) {
        const Uint32 background = Background(d);
        SDL_FillRect(s.bySdl, nullptr, background);
        SDL_FillRect(s.byHand, nullptr, background);
        SDL_BlitSurface(s.texels, nullptr, s.bySdl, nullptr);
        BlendStraight(*s.texels, 0, 0, *s.byHand, {0, 0, 255, 256});
        BlendStraight(*s.texels, 255, 0, *s.byHand, {255, 0, 1, 256});
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x)
                ASSERT_EQ(At(s.bySdl, x, y) & 0xFFFFFF, At(s.byHand, x, y) & 0xFFFFFF)
                    << "background " << d << " texel " << x << " alpha " << y;
    }
}
#endif
