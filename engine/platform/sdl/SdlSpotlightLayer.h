// The hint spotlight prepared for the software renderer while it holds still: the fully
// dimmed part as plain rectangles (a uniform fill costs far less per pixel than blending a
// texture), and only the soft ring and the hole as a texture over the ring's square.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/platform/sdl/SdlSpotlight.h"

namespace engine {

struct SpotlightLayer {
    std::vector<SDL_Rect> dim;      // window pixels dimmed by the full colour
    SDL_Texture* ring = nullptr;    // the rest of the area, where alpha varies; may be null
    SDL_Rect ringArea{0, 0, 0, 0};  // window pixels under `ring`
};

class SdlSpotlightLayer {
public:
    explicit SdlSpotlightLayer(SDL_Renderer* renderer) : m_renderer(renderer) {}
    ~SdlSpotlightLayer();
    SdlSpotlightLayer(const SdlSpotlightLayer&) = delete;
    SdlSpotlightLayer& operator=(const SdlSpotlightLayer&) = delete;

    // The layer for shape.area, once the same shape was asked for in consecutive frames;
    // nullptr before that (draw the geometry instead).
    const SpotlightLayer* Get(const SpotlightShape& shape, uint64_t frame);

private:
    void Prepare();
    void Drop();

    SDL_Renderer* m_renderer;
    SpotlightShape m_shape;
    bool m_hasShape = false;
    bool m_prepared = false;
    int m_streak = 0;
    uint64_t m_lastFrame = 0;
    SpotlightLayer m_layer;
};

}  // namespace engine
