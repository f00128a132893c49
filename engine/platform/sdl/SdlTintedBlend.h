// The software renderer's blended copies, done by hand where it draws straight into the
// window: for a tinted one the tint and the premultiplication are worked out once into a
// cached copy, so each frame is one multiply-add per channel, four pixels at a time; with
// SDL's own rounding for each kind, so the picture is the one SDL draws.
#pragma once
#include <SDL.h>

namespace engine {

// Whether SDL's blended copy of texels in `format` under `tint` is the one done here: for
// ARGB, ABGR and opaque RGB texels with a tint, except for RGB ones whose tint only fades
// them (SDL has another blit for that, with other rounding).
bool BlendsLikeSdl(Uint32 format, SDL_Color tint);
// ARGB8888 pixels with straight alpha turned, in place, into what SDL's blend adds for them
// under `tint`: colour times the tint's colour, alpha times its alpha, colour times alpha.
void PremultiplyTinted(SDL_Surface& argb, SDL_Color tint);
// Blends such a copy onto 0xXXRRGGBB pixels: each channel d becomes s + d * (255 - a) / 255.
// `srcX`, `srcY`: the copy's texel at the rectangle's top-left corner, which lies inside both.
void BlendPremultiplied(const SDL_Surface& src, int srcX, int srcY, SDL_Surface& dst,
                        const SDL_Rect& dstRect);

// SDL's untinted blend of ARGB8888 texels with straight alpha onto 0xXXRRGGBB pixels, its
// rounding included: clear texels leave the pixel, opaque ones replace it, the others give
// s * a / 256 + d * (255 - a) / 256 per channel, each rounded down.
void BlendStraight(const SDL_Surface& src, int srcX, int srcY, SDL_Surface& dst,
                   const SDL_Rect& dstRect);

}  // namespace engine
