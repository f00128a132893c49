/*
 * Works out the colour a graphic is drawn with, where it lies on screen and whether a point hits
 * it. The rectangle comes from a cached sibling component, and the hit test combines it with the
 * clip gathered from the scroll views above.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/LayoutRect.h"
#include "engine/ui/ScrollView.h"

namespace engine {

void Graphic::Describe(TypeBuilder<Graphic>& type) {
    type.Field("color", &Graphic::color);
    type.Field("raycastTarget", &Graphic::raycastTarget);
    type.Field("material", &Graphic::material);
}

LayoutRect* Graphic::Rect() const {
    // Looked up again whenever the cached reference comes back null.
    if (LayoutRect* rect = m_rect.Get()) return rect;
    m_rect = Ref<LayoutRect>(GetComponent<LayoutRect>());
    return m_rect.Get();
}

std::array<Vector3, 4> Graphic::WorldCorners() const {
    if (LayoutRect* rect = Rect()) return rect->WorldCorners();
    Vector3 p = Owner().Transform().Position();
    return {p, p, p, p};
}

Color Graphic::DrawColor() const {
    Color c = color * m_tint;
    c.a *= CanvasGroup::Inherited(Owner()).alpha;
    return c;
}

bool Graphic::ScreenClip(engine::Rect& clip) const {
    bool clipped = false;
    for (const engine::Transform* t = Owner().Transform().Parent(); t; t = t->Parent()) {
        for (auto& c : t->Owner().Components()) {
            // The kind mark is what makes the static_cast below valid.
            if (!(UiKinds::Of(c.get()) & kUiScrollView)) continue;
            auto* view = static_cast<ScrollView*>(c.get());
            if (!view->IsEnabled()) continue;
            LayoutRect* viewport = view->ViewportRect();
            // Only what lies under the viewport is clipped, so other parts of the scroll view stay
            // whole.
            if (!viewport || !Owner().Transform().IsChildOf(&viewport->Transform())) continue;
            engine::Rect r = viewport->ScreenRect();
            if (!clipped) {
                clip = r;
                clipped = true;
            } else {
                float x0 = std::max(clip.x, r.x), y0 = std::max(clip.y, r.y);
                float x1 = std::min(clip.XMax(), r.XMax()), y1 = std::min(clip.YMax(), r.YMax());
                // Nested viewports intersect. Spans 0..100 and 150..250 give x0 = 150 and x1 =
                // 100, so the width is held at 0 rather than -50.
                clip = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
            }
        }
    }
    return clipped;
}

bool Graphic::ContainsScreenPoint(Vector2 screen) const {
    LayoutRect* rect = Rect();
    if (!rect || !rect->ContainsScreenPoint(screen)) return false;
    engine::Rect clip;
    if (ScreenClip(clip) && !clip.Contains(screen)) return false;
    return true;
}

}  // namespace engine
