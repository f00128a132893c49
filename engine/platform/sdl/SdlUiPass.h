// The UI over the world: root canvases in their draw order, each in hierarchy order;
// images, text labels and the hint spotlight, clipped by the scroll views above them.
#pragma once
#include <cstdint>
#include <memory>

struct SDL_Rect;
struct SDL_Renderer;

namespace engine {

class Graphic;
class SceneObject;
class SdlGeometryBatch;
class SdlSpotlightLayer;
class SdlTextCache;
class SdlTextureCache;
class TextLabel;
class UIImage;

class SdlUiPass {
public:
    // With `spotlightRenderer`, a spotlight that holds still is drawn from a prepared layer.
    SdlUiPass(SdlGeometryBatch& batch, SdlTextureCache& textures, SdlTextCache& text,
              SDL_Renderer* spotlightRenderer);
    ~SdlUiPass();

    void Draw();

    int DrawnItems() const { return m_drawn; }

private:
    void DrawTree(const SceneObject& object);
    void DrawGraphic(Graphic& graphic);
    void DrawImage(UIImage& image, const SDL_Rect* clip);
    void DrawText(TextLabel& label, const SDL_Rect* clip);
    void DrawSpotlight(Graphic& graphic, const SDL_Rect* clip);

    SdlGeometryBatch& m_batch;
    SdlTextureCache& m_textures;
    SdlTextCache& m_text;
    std::unique_ptr<SdlSpotlightLayer> m_spotlightLayer;
    uint64_t m_frame = 0;
    int m_drawn = 0;
};

}  // namespace engine
