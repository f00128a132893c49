// The world as the main camera sees it: sprites and flat-shaded boxes in one back-to-front
// list, ordered by sorting order, then distance from the camera, then creation.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/FaceOrder.h"

struct SDL_FPoint;
struct SDL_Rect;

namespace engine {

class BoxMesh;
class Camera;
class SdlGeometryBatch;
class SdlTextureCache;
class SpriteRenderer;
struct SdlTexture;

class SdlWorldPass {
public:
    SdlWorldPass(SdlGeometryBatch& batch, SdlTextureCache& textures)
        : m_batch(batch), m_textures(textures) {}

    // Gathers and orders what the camera sees; Draw then paints it.
    void Collect(const Camera& camera);
    void Draw(const Camera& camera);
    // Adds the window rectangles that the collected world paints over whole.
    void AddCovers(const Camera& camera, std::vector<SDL_Rect>& covers);

    int DrawnItems() const { return m_drawn; }

private:
    struct Item {
        int order;
        float depth;  // distance in front of the camera
        uint64_t creation;
        const SpriteRenderer* sprite;
        const BoxMesh* box;
        int face;     // box face index
        Color shade;  // a box face's lit colour
    };
    static bool Before(const Item& a, const Item& b);
    void CollectSprites(const Camera& camera);
    void CollectBoxes(const Camera& camera);
    // The sprite's texture and window corners; nullptr when it is not drawn.
    const SdlTexture* SpriteQuad(const Camera& camera, const SpriteRenderer& renderer,
                                 SDL_FPoint (&pos)[4]);
    void DrawSprite(const Camera& camera, const SpriteRenderer& renderer);
    void DrawBoxFace(const Item& item, const PaintFace& face);

    SdlGeometryBatch& m_batch;
    SdlTextureCache& m_textures;
    std::vector<Item> m_items;     // sprites
    std::vector<Item> m_boxItems;  // box faces, with their shapes in m_faces
    std::vector<PaintFace> m_faces;
    std::vector<int> m_boxOrder;
    int m_drawn = 0;
};

}  // namespace engine
