/*
 * Both tweens read the current value once, when they are created, and then write a blend of that
 * start and the target through the component's setter on each progress call.
 */
#include "engine/ui/UiTween.h"

#include "engine/ui/LayoutRect.h"
#include "engine/ui/ScrollView.h"

namespace engine {

// A later change of the position by other code does not move the start point, and is overwritten
// by the next step. The lambda holds a plain pointer to the rectangle.
TweenHandle UiTween::AnchoredPosition(LayoutRect& rect, Vector2 to, float seconds, Ease ease) {
    Vector2 from = rect.AnchoredPosition();
    LayoutRect* r = &rect;
    return Tween::Progress(
        seconds, ease,
        [r, from, to](float k) { r->SetAnchoredPosition(Tween::Interpolate(from, to, k)); }, &rect);
}

// Both axes are written on each step, so scrolling one axis alone means passing the current value
// for the other.
TweenHandle UiTween::ScrollPosition(ScrollView& view, Vector2 normalizedTo, float seconds,
                                    Ease ease) {
    Vector2 from = view.NormalizedPosition();
    ScrollView* v = &view;
    return Tween::Progress(
        seconds, ease,
        [v, from, normalizedTo](float k) {
            v->SetNormalizedPosition(Tween::Interpolate(from, normalizedTo, k));
        },
        &view);
}

}  // namespace engine
