#include "engine/platform/sdl/SdlPainter.h"

#include <SDL.h>

#include "engine/platform/sdl/SdlGeometryBatch.h"
#include "engine/platform/sdl/SdlTextureCache.h"

namespace engine {

SdlPainter::SdlPainter(SDL_Renderer* renderer)
    : m_renderer(renderer),
      m_textures(std::make_unique<SdlTextureCache>(renderer)),
      m_batch(std::make_unique<SdlGeometryBatch>(renderer)) {}

SdlPainter::~SdlPainter() = default;

void SdlPainter::Draw() {
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
    SDL_RenderSetClipRect(m_renderer, nullptr);
    SDL_RenderClear(m_renderer);
    m_batch->Flush();
}

}  // namespace engine
