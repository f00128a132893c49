// The UI over the world: root canvases in their draw order, each in hierarchy order;
// images, text labels and the hint spotlight, clipped by the scroll views above them.
// Gathered into one list a frame (by the components' UI kinds, no casts), then drawn.
#pragma once
#include <SDL_rect.h>

#include <cstdint>
#include <memory>
#include <vector>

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

    // Gathers what the canvases show; Draw then paints it.
    void Collect();
    void Draw();
    // Adds the window rectangles that the collected UI paints over whole.
    void AddCovers(std::vector<SDL_Rect>& covers);

    int DrawnItems() const { return m_drawn; }

private:
    enum class Kind : uint8_t { Image, Text, Spotlight };
    struct Item {
        Graphic* graphic;
        Kind kind;
        bool clipped;
        SDL_Rect clip;
    };
    void CollectTree(const SceneObject& object);
    void Collect(Graphic& graphic, Kind kind);
    void DrawImage(UIImage& image, const SDL_Rect* clip);
    void DrawText(TextLabel& label, const SDL_Rect* clip);
    void DrawSpotlight(Graphic& graphic, const SDL_Rect* clip);

    SdlGeometryBatch& m_batch;
    SdlTextureCache& m_textures;
    SdlTextCache& m_text;
    std::unique_ptr<SdlSpotlightLayer> m_spotlightLayer;
    std::vector<Item> m_items;
    uint64_t m_frame = 0;
    int m_drawn = 0;
};

}  // namespace engine
