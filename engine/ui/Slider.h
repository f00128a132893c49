// Slider: a value between minValue and maxValue, set by pressing or dragging along its track
// (the parent rectangle of the handle, else of the fill, else the slider's own). The fill's
// anchors and the handle's anchors follow the value. onValueChanged runs on every change.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/EventList.h"
#include "engine/core/Math.h"
#include "engine/input/PointerEvents.h"
#include "engine/reflect/TypeBuilderFwd.h"

namespace engine {

class LayoutRect;

enum class SliderDirection { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

class Slider final : public Behaviour,
                     public PointerDownHandler,
                     public DragHandler,
                     public SelectHandler {
public:
    static void Describe(TypeBuilder<Slider>& type);

    float minValue = 0;
    float maxValue = 1;
    float value = 0;
    bool wholeNumbers = false;
    bool interactable = true;
    SliderDirection direction = SliderDirection::LeftToRight;
    Ref<LayoutRect> fillRect;
    Ref<LayoutRect> handleRect;
    EventList<float> onValueChanged;

    float Value() const { return value; }
    // Clamped (and rounded with wholeNumbers); runs onValueChanged when the value changes.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float NormalizedValue() const;
    void SetNormalizedValue(float n);
    bool IsInteractable() const;
    void SetInteractable(bool on) { interactable = on; }

    void OnPointerDown(PointerEvent& event) override;
    void OnDrag(PointerEvent& event) override;
    bool AcceptsSelection() const override { return IsInteractable(); }

private:
    void OnCreated() override;
    float Constrain(float v) const;
    void Set(float v, bool notify);
    void UpdateVisuals();
    LayoutRect* Track() const;
    void SetFromScreen(Vector2 screen);

    Vector2 m_grabOffset{};
};

}  // namespace engine
