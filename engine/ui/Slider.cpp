/*
 * Keeps a number within two limits and shows it through the anchors of a fill and a handle. A
 * press or drag is converted into the track's local space, then to a share from 0 to 1, then to a
 * value that ends in Set. Set constrains the value, and on a change updates the anchors before it
 * tells the listeners. The grab offset taken at the press stays in force for the drags that
 * follow.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/LayoutRect.h"

namespace engine {

void Slider::Describe(TypeBuilder<Slider>& type) {
    type.Field("minValue", &Slider::minValue);
    type.Field("maxValue", &Slider::maxValue);
    type.Field("value", &Slider::value);
    type.Field("wholeNumbers", &Slider::wholeNumbers);
    type.Field("interactable", &Slider::interactable);
    type.Field("direction", &Slider::direction);
    type.Field("fillRect", &Slider::fillRect);
    type.Field("handleRect", &Slider::handleRect);
    type.Field("onValueChanged", &Slider::onValueChanged);
    type.Method("SetValue", &Slider::SetValue);
}

void Slider::OnCreated() {
    // The stored value is brought within the limits without telling listeners.
    value = Constrain(value);
    UpdateVisuals();
}

float Slider::Constrain(float v) const {
    // The limits may be given in either order; Clamp needs them sorted.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    // NaN never equals itself, so if it were stored, Set would take each later NaN for a change.
    if (std::isnan(v)) v = lo;
    v = Clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

void Slider::Set(float v, bool notify) {
    v = Constrain(v);
    // Ends the recursion when a listener sets the same value again.
    if (v == value) return;
    value = v;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(value);
}

void Slider::SetValue(float v) {
    Set(v, true);
}
void Slider::SetValueWithoutNotify(float v) {
    Set(v, false);
}

float Slider::NormalizedValue() const {
    // Equal limits would divide by zero below.
    if (Approximately(minValue, maxValue)) return 0;
    // Also works with swapped limits: from 10 down to 0, a value of 7.5 gives -2.5 / -10 = 0.25.
    return Clamp01((value - minValue) / (maxValue - minValue));
}

void Slider::SetNormalizedValue(float n) {
    // With whole numbers from 0 to 10, a share of 0.37 becomes 3.7 and is then rounded to 4.
    SetValue(Lerp(minValue, maxValue, Clamp01(n)));
}

bool Slider::IsInteractable() const {
    return interactable && IsActiveAndEnabled() && CanvasGroup::Inherited(Owner()).interactable;
}

void Slider::UpdateVisuals() {
    float n = NormalizedValue();
    bool vertical =
        direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    bool reversed =
        direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    int axis = vertical ? 1 : 0;
    // Replaces the coordinate along the slider and keeps the other, so the anchors across the
    // track stay as they were set up.
    auto setAxis = [axis](Vector2 v, float x) {
        (axis == 0 ? v.x : v.y) = x;
        return v;
    };
    if (LayoutRect* fill = fillRect.Get()) {
        // At n = 0.25 the fill spans 0 to 0.25, or 0.75 to 1 when reversed, and the handle sits at
        // 0.25 or 0.75.
        fill->SetAnchorMin(setAxis(fill->AnchorMin(), reversed ? 1 - n : 0));
        fill->SetAnchorMax(setAxis(fill->AnchorMax(), reversed ? 1 : n));
    }
    if (LayoutRect* handle = handleRect.Get()) {
        float at = reversed ? 1 - n : n;
        handle->SetAnchorMin(setAxis(handle->AnchorMin(), at));
        handle->SetAnchorMax(setAxis(handle->AnchorMax(), at));
    }
}

LayoutRect* Slider::Track() const {
    // The handle's parent is preferred; a part whose parent has no LayoutRect is passed over for
    // the next choice.
    for (LayoutRect* part : {handleRect.Get(), fillRect.Get()}) {
        if (!part) continue;
        const engine::Transform* parent = part->Transform().Parent();
        if (auto* rect = parent ? parent->Owner().GetComponent<LayoutRect>() : nullptr) return rect;
    }
    return GetComponent<LayoutRect>();
}

void Slider::SetFromScreen(Vector2 screen) {
    LayoutRect* track = Track();
    if (!track) return;
    engine::Rect r = track->Rect();
    Vector2 local = track->ScreenToLocal(screen) - m_grabOffset;
    bool vertical =
        direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    float length = vertical ? r.height : r.width;
    // A collapsed track cannot give a share, so the value stays unchanged.
    if (length <= 0) return;
    // On a track from x -50 with width 200, local x 0 gives 50 / 200 = 0.25. Points beyond the
    // ends are clamped in SetNormalizedValue.
    float n = vertical ? (local.y - r.y) / length : (local.x - r.x) / length;
    if (direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom)
        n = 1 - n;
    SetNormalizedValue(n);
}

void Slider::OnPointerDown(PointerEvent& event) {
    if (event.button != 0 || !IsInteractable()) return;
    // Cleared first, so that a press beside the handle does not use the offset of an earlier grab.
    m_grabOffset = {};
    // Pressing the handle itself keeps it under the finger instead of jumping to it.
    LayoutRect* handle = handleRect.Get();
    LayoutRect* track = Track();
    // A press at local x 46 on a handle centred at 40 stores 6, and SetFromScreen then works from
    // 40 again.
    if (handle && track && handle->Owner().IsActiveInHierarchy() &&
        handle->ContainsScreenPoint(event.position))
        m_grabOffset =
            track->ScreenToLocal(event.position) - track->ScreenToLocal(handle->ScreenCenter());
    SetFromScreen(event.position);
}

void Slider::OnDrag(PointerEvent& event) {
    if (event.button != 0 || !IsInteractable()) return;
    SetFromScreen(event.position);
}

}  // namespace engine
