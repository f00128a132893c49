// The hint spotlight as one texture, for the software renderer: while the spotlight holds
// still, copying a prepared layer is cheaper than blending rectangles and triangles.
#pragma once
#include <cstdint>

#include "engine/platform/sdl/SdlSpotlight.h"

namespace engine {

class SdlSpotlightLayer {
public:
    explicit SdlSpotlightLayer(SDL_Renderer* renderer) : m_renderer(renderer) {}
    ~SdlSpotlightLayer();
    SdlSpotlightLayer(const SdlSpotlightLayer&) = delete;
    SdlSpotlightLayer& operator=(const SdlSpotlightLayer&) = delete;

    // The layer covering shape.area, once the same shape was asked for in consecutive
    // frames; nullptr before that (draw the geometry instead).
    SDL_Texture* Get(const SpotlightShape& shape, uint64_t frame);

private:
    SDL_Renderer* m_renderer;
    SpotlightShape m_shape;
    bool m_hasShape = false;
    int m_streak = 0;
    uint64_t m_lastFrame = 0;
    SDL_Texture* m_texture = nullptr;
};

}  // namespace engine
