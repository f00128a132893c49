// Draws one frame: the camera's background, the world (sprites and boxes, back to front),
// then every canvas of the UI above it. Textures follow the sprite assets: once the asset
// cache has released some (a scene change), textures no loaded sprite uses go too.
#pragma once
#include <cstdint>
#include <memory>

struct SDL_Renderer;

namespace engine {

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
    SDL_Renderer* m_renderer;
    std::unique_ptr<SdlTextureCache> m_textures;
    std::unique_ptr<SdlGeometryBatch> m_batch;
    std::unique_ptr<SdlTextCache> m_text;
    std::unique_ptr<SdlWorldPass> m_world;
    std::unique_ptr<SdlUiPass> m_ui;
    std::unique_ptr<SdlSdkOverlay> m_sdk;
    uint64_t m_assetReleases = 0;
};

}  // namespace engine
