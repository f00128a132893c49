// The UI over the world: root canvases in their draw order, each in hierarchy order;
// images, text labels and the hint spotlight, clipped by the scroll views above them.
#pragma once

struct SDL_Rect;

namespace engine {

class Graphic;
class SceneObject;
class SdlGeometryBatch;
class SdlTextCache;
class SdlTextureCache;
class TextLabel;
class UIImage;

class SdlUiPass {
public:
    SdlUiPass(SdlGeometryBatch& batch, SdlTextureCache& textures, SdlTextCache& text)
        : m_batch(batch), m_textures(textures), m_text(text) {}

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
    int m_drawn = 0;
};

}  // namespace engine
