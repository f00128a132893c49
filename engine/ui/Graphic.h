// Graphic: something a canvas draws in its object's rectangle, and what pointer hits land on.
// The colour drawn is colour × tint (set by a button's transition) with the alpha of the
// canvas groups above multiplied in. With raycastTarget on, a graphic takes pointer hits even
// when fully transparent.
#pragma once
#include <array>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/reflect/TypeBuilderFwd.h"
#include "engine/render/Material.h"
#include "engine/storage/Assets.h"
#include "engine/ui/UiKinds.h"

namespace engine {

class LayoutRect;

class Graphic : public Behaviour {
public:
    static void Describe(TypeBuilder<Graphic>& type);

    Color color = Color::White();
    bool raycastTarget = true;
    Asset<Material> material;

    Color GetColor() const { return color; }
    void SetColor(Color c) { color = c; }
    // A multiplier on top of the colour; buttons fade it between their states.
    Color Tint() const { return m_tint; }
    void SetTint(Color tint) { m_tint = tint; }

    LayoutRect* Rect() const;
    // The rectangle's corners in screen pixels (bottom-left, top-left, top-right,
    // bottom-right); all at the object's position when it has no rectangle.
    std::array<Vector3, 4> WorldCorners() const;
    // colour × tint, alpha times the canvas groups' alpha.
    Color DrawColor() const;
    // The screen area that scroll-view viewports above leave visible; false when unclipped.
    bool ScreenClip(engine::Rect& clip) const;
    // A hit test against the rectangle and the clip.
    bool ContainsScreenPoint(Vector2 screen) const;

private:
    Color m_tint = Color::White();
    UiKindMark<kUiGraphic> m_kind{this};
    mutable Ref<LayoutRect> m_rect;  // the object's rectangle, found once
};

}  // namespace engine
