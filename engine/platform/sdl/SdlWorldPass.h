// The world as the main camera sees it: sprites and flat-shaded boxes in one back-to-front
// list, ordered by sorting order, then distance from the camera, then creation.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/FaceOrder.h"

namespace engine {

class BoxMesh;
class Camera;
class SdlGeometryBatch;
class SdlTextureCache;
class SpriteRenderer;

class SdlWorldPass {
public:
    SdlWorldPass(SdlGeometryBatch& batch, SdlTextureCache& textures)
        : m_batch(batch), m_textures(textures) {}

    void Draw(const Camera& camera);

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
    void CollectSprites(const Camera& camera);
    void CollectBoxes(const Camera& camera);
    void DrawSprite(const Camera& camera, const SpriteRenderer& renderer);
    void DrawBoxFace(const Item& item, const PaintFace& face);

    SdlGeometryBatch& m_batch;
    SdlTextureCache& m_textures;
    std::vector<Item> m_items;     // sprites
    std::vector<Item> m_boxItems;  // box faces, with their shapes in m_faces
    std::vector<PaintFace> m_faces;
    int m_drawn = 0;
};

}  // namespace engine
