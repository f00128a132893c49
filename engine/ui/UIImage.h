// UIImage: a sprite drawn over its rectangle (stretched, or fitted inside it when
// preserveAspect is on). Without a sprite it is a flat rectangle of its colour.
#pragma once
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

namespace engine {

class UIImage final : public Graphic {
public:
    static void Describe(TypeBuilder<UIImage>& type);

    Asset<Sprite> sprite;
    bool preserveAspect = false;

    const Asset<Sprite>& GetSprite() const { return sprite; }
    void SetSprite(Asset<Sprite> s) { sprite = std::move(s); }
    void SetPreserveAspect(bool on) { preserveAspect = on; }
    // Where the sprite goes, in screen pixels (same order as WorldCorners()).
    std::array<Vector3, 4> DrawCorners() const;
    // The sprite's own size in texels, or zero without one.
    Vector2 NativeSize() const;

private:
    UiKindMark<kUiImage> m_imageKind{this};
};

}  // namespace engine
