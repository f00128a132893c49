// Draws one frame: the camera's background, the world (sprites and boxes, back to front),
// then every canvas of the UI above it. Textures follow the sprite assets: once the asset
// cache has released some (a scene change), textures no loaded sprite uses go too.
#pragma once
#include <SDL_rect.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/platform/sdl/SdlClearArea.h"

struct SDL_Renderer;

namespace engine {

class Camera;
class SdlGeometryBatch;
class SdlSdkOverlay;
class SdlTextCache;
class SdlTextureCache;
class SdlUiPass;
class SdlWorldPass;

class SdlPainter {
public:
    explicit SdlPainter(SDL_Renderer* renderer);
    ~SdlPainter();
    SdlPainter(const SdlPainter&) = delete;
    SdlPainter& operator=(const SdlPainter&) = delete;

    void Draw();

    SdlTextureCache& Textures() { return *m_textures; }

private:
    // The background colour where nothing opaque is drawn this frame.
    void Clear(Color background, const Camera* camera);

    SDL_Renderer* m_renderer;
    bool m_software;
    std::unique_ptr<SdlTextureCache> m_textures;
    std::unique_ptr<SdlGeometryBatch> m_batch;
    std::unique_ptr<SdlTextCache> m_text;
    std::unique_ptr<SdlWorldPass> m_world;
    std::unique_ptr<SdlUiPass> m_ui;
    std::unique_ptr<SdlSdkOverlay> m_sdk;
    uint64_t m_assetReleases = 0;
    std::vector<SDL_Rect> m_covers;
    SdlClearArea m_clearArea;
};

}  // namespace engine
