// SpriteRenderer: draws a sprite on its object's transform, tinted by `color`. Higher
// `sortingOrder` draws in front (and is hit first by pointer routing and Physics2D).
#pragma once
#include <array>
#include <vector>

#include "engine/core/Component.h"
#include "engine/physics/Bounds.h"
#include "engine/physics/DrawOrder.h"
#include "engine/reflect/TypeBuilderFwd.h"
#include "engine/render/Sprite.h"
#include "engine/storage/Assets.h"

namespace engine {

class SpriteRenderer final : public Component, public DrawOrder {
public:
    SpriteRenderer();
    ~SpriteRenderer() override;

    // Every sprite renderer that exists, in creation order; drawing skips those that are
    // not IsActiveAndEnabled().
    static const std::vector<SpriteRenderer*>& All();

    const Asset<Sprite>& GetSprite() const { return m_sprite; }
    void SetSprite(Asset<Sprite> sprite) { m_sprite = std::move(sprite); }
    Color GetColor() const { return m_color; }
    void SetColor(Color color) { m_color = color; }
    bool FlipX() const { return m_flipX; }
    void SetFlipX(bool flip) { m_flipX = flip; }
    bool FlipY() const { return m_flipY; }
    void SetFlipY(bool flip) { m_flipY = flip; }
    int SortingOrder() const override { return m_sortingOrder; }
    void SetSortingOrder(int order);

    // The drawn quad in local units (flips mirror it about the pivot); empty without a sprite.
    engine::Rect LocalRect() const;
    // World corners of the quad: bottom-left, top-left, top-right, bottom-right (local
    // orientation, before flips).
    std::array<Vector3, 4> WorldCorners() const;
    // World-space bounds of the quad; a point at the object's position without a sprite.
    engine::Bounds Bounds() const;

    static void Describe(TypeBuilder<SpriteRenderer>& type);

private:
    Asset<Sprite> m_sprite;
    Color m_color = Color::White();
    bool m_flipX = false;
    bool m_flipY = false;
    int m_sortingOrder = 0;
    size_t m_liveSlot = 0;  // in the list of live renderers
};

}  // namespace engine
