/*
 * Puts a frame together from passes that share one geometry batch and one texture cache. Both the
 * world and the UI are collected before anything is cleared, because on the software renderer the
 * clear asks them which areas they will cover and fills just the rest. The world, the UI and the
 * SDK overlay are then drawn in that order, each above the one before.
 */
#include "engine/platform/sdl/SdlPainter.h"

#include <SDL.h>

#include <algorithm>
#include <unordered_set>

#include "engine/platform/sdl/SdlGeometryBatch.h"
#include "engine/platform/sdl/SdlSdkOverlay.h"
#include "engine/platform/sdl/SdlTextCache.h"
#include "engine/platform/sdl/SdlTextureCache.h"
#include "engine/platform/sdl/SdlUiPass.h"
#include "engine/platform/sdl/SdlWorldPass.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/storage/Assets.h"

namespace engine {

namespace {
bool IsSoftware(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}
}  // namespace

// Members are built in the header's order, and the later ones are handed the earlier ones, so the
// textures and the batch must stay declared first.
SdlPainter::SdlPainter(SDL_Renderer* renderer)
    : m_renderer(renderer),
      m_software(IsSoftware(renderer)),
      m_textures(std::make_unique<SdlTextureCache>(renderer, IsSoftware(renderer))),
      m_batch(std::make_unique<SdlGeometryBatch>(
          renderer, IsSoftware(renderer) ? m_textures.get() : nullptr)),
      m_text(std::make_unique<SdlTextCache>(renderer,
                                            IsSoftware(renderer) ? m_textures.get() : nullptr)),
      m_world(std::make_unique<SdlWorldPass>(*m_batch, *m_textures)),
      m_ui(std::make_unique<SdlUiPass>(*m_batch, *m_textures, *m_text,
                                       IsSoftware(renderer) ? renderer : nullptr)),
      m_sdk(std::make_unique<SdlSdkOverlay>(renderer, *m_batch)) {}

// Defined here because the header just forward-declares the owned classes, and unique_ptr needs
// their full types to delete them.
SdlPainter::~SdlPainter() = default;

namespace {
Uint8 ToByte(float v) {
    // Adding a half rounds to nearest: 0.5 becomes 128.
    return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}
}  // namespace

void SdlPainter::Draw() {
    // The set of used paths is built just when the release count has moved, not each frame.
    if (uint64_t releases = Assets::ReleaseCount(); releases != m_assetReleases) {
        m_assetReleases = releases;
        std::unordered_set<std::string> used;
        Assets::ForEachLoaded<Sprite>([&](const Sprite& s) { used.insert(s.TexturePath()); });
        m_textures->Retain(used);
    }
    // Without a main camera the world is not drawn and the frame clears to black.
    const Camera* camera = Camera::Main();
    Color bg = camera ? camera->BackgroundColor() : Color::Black();
    m_batch->SetClip(nullptr);
    if (camera) m_world->Collect(*camera);
    m_ui->Collect();
    Clear(bg, camera);
    if (camera) m_world->Draw(*camera);
    m_ui->Draw();
    m_batch->SetClip(nullptr);
    m_sdk->Draw();  // the platform's own screens cover the game and its UI
    // Sends the last gathered run before the texture cache ends its frame.
    m_batch->Flush();
    m_textures->EndFrame();
}

void SdlPainter::Clear(Color background, const Camera* camera) {
    SDL_SetRenderDrawColor(m_renderer, ToByte(background.r), ToByte(background.g),
                           ToByte(background.b), 255);
    m_covers.clear();
    if (m_software) {
        if (camera) m_world->AddCovers(*camera, m_covers);
        m_ui->AddCovers(m_covers);
    }
    int w = 0, h = 0;
    // With no covers, or no known output size, the whole target is cleared.
    if (m_covers.empty() || SDL_GetRendererOutputSize(m_renderer, &w, &h) != 0) {
        SDL_RenderClear(m_renderer);
        return;
    }
    const std::vector<SDL_Rect>& rects = m_clearArea.Uncovered(w, h, m_covers);
    // These fills go round the batch, so the draw blend mode is saved and put back afterwards.
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    SDL_GetRenderDrawBlendMode(m_renderer, &mode);
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
    if (!rects.empty())
        SDL_RenderFillRects(m_renderer, rects.data(), static_cast<int>(rects.size()));
    SDL_SetRenderDrawBlendMode(m_renderer, mode);
}

}  // namespace engine
