// LayoutRect: the rectangle of a UI object, placed inside its parent's rectangle by anchors,
// a pivot, an anchored position and a size delta.
//
// How it relates to the object's Transform: UI world space is screen pixels (a root canvas's
// Transform maps canvas units to pixels), and the rectangle owns its Transform's local x and y.
// The anchored position is the truth; every layout writes the pivot's place (the anchor
// reference point plus the anchored position) into the local position. Local z, rotation and
// scale stay the Transform's own, so animated pop-ups scale and turn about their pivot and
// WorldCorners() follows. Moving the Transform directly, or re-parenting it with its world
// position kept, is noticed at the next access and becomes the new anchored position.
// A UI object without a LayoutRect is laid out as a point at its Transform's local position.
#pragma once
#include <array>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/reflect/TypeBuilderFwd.h"
#include "engine/ui/UiKinds.h"

namespace engine {

class LayoutRect final : public Behaviour {
public:
    static void Describe(TypeBuilder<LayoutRect>& type);

    Vector2 AnchorMin() const { return m_anchorMin; }
    void SetAnchorMin(Vector2 v);
    Vector2 AnchorMax() const { return m_anchorMax; }
    void SetAnchorMax(Vector2 v);
    Vector2 Pivot() const { return m_pivot; }
    void SetPivot(Vector2 v);
    // The pivot's offset from the anchor reference point, in the parent's units.
    Vector2 AnchoredPosition();
    void SetAnchoredPosition(Vector2 p);
    // Size minus the part the anchors take from the parent (the size itself when the anchors meet).
    Vector2 SizeDelta() const { return m_sizeDelta; }
    void SetSizeDelta(Vector2 v);
    // Sets the size delta so that the rectangle has this size with its current anchors.
    void SetSize(Vector2 size);

    // The rectangle in its own local space (origin at the pivot), in canvas units.
    engine::Rect Rect();
    Vector2 Size() { return Rect().Size(); }
    // Bottom-left, top-left, top-right, bottom-right, in screen pixels.
    std::array<Vector3, 4> WorldCorners();
    Vector2 ScreenCenter();
    // Axis-aligned bounds of the world corners, in screen pixels.
    engine::Rect ScreenRect();
    // A screen point in this rectangle's local space (origin at the pivot).
    Vector2 ScreenToLocal(Vector2 screen);
    bool ContainsScreenPoint(Vector2 screen);
    // A screen point inside a quad of world corners (in any winding).
    static bool QuadContains(const std::array<Vector3, 4>& corners, Vector2 point);

private:
    friend class UiLayout;
    friend class LayoutGroup;
    friend class LinearLayout;

    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;
    void MarkLayoutDirty();
    // Lays out pending trees before a read; never during a layout.
    void Refresh();
    // True when the Transform was moved or re-parented behind the rectangle's back.
    bool MovedExternally() const;
    // Reference point of the anchors in a parent rectangle.
    Vector2 AnchorReference(const engine::Rect& parent) const;
    // Lays out this rectangle inside parentRect: size, then the Transform's local x and y.
    void Place(const engine::Rect& parentRect);
    void WriteLocalPosition(const engine::Rect& parentRect);
    // The size this rectangle takes inside a parent rectangle.
    Vector2 SizeIn(const engine::Rect& parentRect) const {
        return Vector2::Scale(parentRect.Size(), m_anchorMax - m_anchorMin) + m_sizeDelta;
    }

    Vector2 m_anchorMin{0.5f, 0.5f};
    Vector2 m_anchorMax{0.5f, 0.5f};
    Vector2 m_pivot{0.5f, 0.5f};
    Vector2 m_anchoredPosition{};
    Vector2 m_sizeDelta{100, 100};

    engine::Rect m_rect{-50, -50, 100, 100};
    Vector2 m_writtenLocal{};
    const engine::Transform* m_placedParent = nullptr;
    bool m_placed = false;
    UiKindMark<kUiLayoutRect> m_kind{this};
};

}  // namespace engine
