// Resizes part of a 32-bit surface with straight alpha: an area average when shrinking (no
// shimmer from skipped texels), linear when growing, blended with premultiplied colour so
// that transparent texels leave no dark fringe.
#pragma once
#include <SDL.h>

namespace engine {

// A new ARGB8888 surface of w x h from `area` of src (any 32-bit format SDL converts),
// or nullptr.
SDL_Surface* ResampleSurface(SDL_Surface* src, const SDL_Rect& area, int w, int h);

}  // namespace engine
