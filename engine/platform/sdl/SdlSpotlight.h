// The hint spotlight: a dim over an area with a soft-edged circular hole, as triangles.
#pragma once
#include <SDL.h>

namespace engine {

class SdlGeometryBatch;

struct SpotlightShape {
    SDL_Rect area;      // window pixels covered by the dim
    SDL_FPoint centre;  // window pixels
    float radius = 0;   // fully clear inside
    float fade = 0;     // width of the soft edge outside the radius
    SDL_Color color{0, 0, 0, 192};
};

// Emits the spotlight into the batch, clipped to the area (intersected with `outerClip`).
void DrawSpotlight(SdlGeometryBatch& batch, const SpotlightShape& shape, const SDL_Rect* outerClip);

}  // namespace engine
