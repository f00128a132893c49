#include "engine/platform/sdl/SdlSpotlightLayer.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

bool Same(const SpotlightShape& a, const SpotlightShape& b) {
    return a.area.x == b.area.x && a.area.y == b.area.y && a.area.w == b.area.w &&
           a.area.h == b.area.h && a.centre.x == b.centre.x && a.centre.y == b.centre.y &&
           a.radius == b.radius && a.fade == b.fade && a.color.r == b.color.r &&
           a.color.g == b.color.g && a.color.b == b.color.b && a.color.a == b.color.a;
}

SDL_Surface* Render(const SpotlightShape& s) {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, s.area.w, s.area.h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return nullptr;
    const float radius = std::max(0.0f, s.radius), fade = std::max(0.0f, s.fade);
    const Uint32 rgb = (Uint32{s.color.r} << 16) | (Uint32{s.color.g} << 8) | s.color.b;
    SDL_LockSurface(surface);
    for (int y = 0; y < s.area.h; ++y) {
        auto* row =
            reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
        const float dy = static_cast<float>(s.area.y + y) + 0.5f - s.centre.y;
        for (int x = 0; x < s.area.w; ++x) {
            const float dx = static_cast<float>(s.area.x + x) + 0.5f - s.centre.x;
            const float d = std::sqrt(dx * dx + dy * dy);
            float t = fade > 0 ? std::clamp((d - radius) / fade, 0.0f, 1.0f)
                               : (d >= radius ? 1.0f : 0.0f);
            t = t * t * (3 - 2 * t);
            const Uint32 a = static_cast<Uint32>(std::lround(static_cast<float>(s.color.a) * t));
            row[x] = (a << 24) | rgb;
        }
    }
    SDL_UnlockSurface(surface);
    return surface;
}

}  // namespace

SdlSpotlightLayer::~SdlSpotlightLayer() {
    if (m_texture) SDL_DestroyTexture(m_texture);
}

SDL_Texture* SdlSpotlightLayer::Get(const SpotlightShape& shape, uint64_t frame) {
    if (shape.area.w <= 0 || shape.area.h <= 0) return nullptr;
    if (m_hasShape && Same(shape, m_shape)) {
        if (m_lastFrame + 1 == frame) ++m_streak;
    } else {
        if (m_texture) SDL_DestroyTexture(m_texture);
        m_texture = nullptr;
        m_shape = shape;
        m_hasShape = true;
        m_streak = 1;
    }
    m_lastFrame = frame;
    if (m_texture || m_streak < 2) return m_texture;
    SDL_Surface* surface = Render(shape);
    if (!surface) return nullptr;
    m_texture = SDL_CreateTextureFromSurface(m_renderer, surface);
    SDL_FreeSurface(surface);
    if (m_texture) SDL_SetTextureBlendMode(m_texture, SDL_BLENDMODE_BLEND);
    return m_texture;
}

}  // namespace engine
