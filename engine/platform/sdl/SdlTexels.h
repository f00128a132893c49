// A sprite's part of its texture in texel rows counted from the top, as SDL wants it.
#pragma once
#include <SDL.h>

#include <cmath>

#include "engine/render/Sprite.h"

namespace engine {

inline SDL_Rect TexelRect(const Sprite& sprite) {
    Rect r = sprite.Rect();
    int texH = static_cast<int>(std::lround(sprite.TextureSize().y));
    int x = static_cast<int>(std::lround(r.XMin())), w = static_cast<int>(std::lround(r.width));
    int h = static_cast<int>(std::lround(r.height));
    int top = texH - static_cast<int>(std::lround(r.YMax()));
    return {x, top, w, h};
}

}  // namespace engine
