// ScrollView: moves its content rectangle inside its viewport by drags and the wheel, kept
// within the content's edges (content smaller than the viewport stays at its top left), with
// a gliding stop after a flick. Normalised positions: x 0 = left edge shown, 1 = right edge;
// y 0 = bottom, 1 = top. The viewport (its own rectangle when none is set) clips what the
// content draws and where it takes hits.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/EventList.h"
#include "engine/core/Math.h"
#include "engine/input/PointerEvents.h"
#include "engine/reflect/TypeBuilderFwd.h"
#include "engine/ui/UiKinds.h"

namespace engine {

class LayoutRect;

class ScrollView final : public Behaviour,
                         public BeginDragHandler,
                         public DragHandler,
                         public EndDragHandler,
                         public ScrollHandler {
public:
    static void Describe(TypeBuilder<ScrollView>& type);

    bool horizontal = true;
    bool vertical = true;
    Ref<LayoutRect> content;
    Ref<LayoutRect> viewport;
    bool inertia = true;
    float decelerationRate = 0.135f;    // share of the speed left after one second
    float scrollSensitivity = 40;       // canvas units per wheel notch
    EventList<Vector2> onValueChanged;  // run-time only: the normalised position after a move

    Vector2 NormalizedPosition();
    void SetNormalizedPosition(Vector2 position);
    float HorizontalNormalizedPosition() { return NormalizedPosition().x; }
    void SetHorizontalNormalizedPosition(float x);
    float VerticalNormalizedPosition() { return NormalizedPosition().y; }
    void SetVerticalNormalizedPosition(float y);
    Vector2 Velocity() const { return m_velocity; }
    void StopMovement() { m_velocity = {}; }
    bool IsDragging() const { return m_dragging; }
    LayoutRect* ViewportRect() const;

    void OnBeginDrag(PointerEvent& event) override;
    void OnDrag(PointerEvent& event) override;
    void OnEndDrag(PointerEvent& event) override;
    void OnScroll(PointerEvent& event) override;

private:
    struct Bounds {
        Vector2 min, max;
        Vector2 Size() const { return max - min; }
    };
    void OnLateFrame() override;
    void OnDisabled() override;
    // Both in the content's parent space, where its anchored position lives.
    bool ComputeBounds(Bounds& view, Bounds& contentBounds);
    Vector2 ScreenToContentParent(Vector2 screen) const;
    // The offset that brings content back within the viewport's edges.
    Vector2 ClampOffset(const Bounds& view, const Bounds& contentBounds) const;
    void MoveContentTo(Vector2 anchoredPosition);

    bool m_dragging = false;
    Vector2 m_pointerStart{};
    Vector2 m_contentStart{};
    Vector2 m_velocity{};
    Vector2 m_lastPosition{};
    bool m_hasLast = false;
    UiKindMark<kUiScrollView> m_kind{this};
};

}  // namespace engine
