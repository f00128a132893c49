// Button: runs its press list on a routed click while it is interactable and every canvas
// group above it is, and tints its target graphic by state (normal, highlighted under the
// pointer, pressed, selected, disabled), fading over fadeDuration seconds of unscaled time.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/EventList.h"
#include "engine/core/Math.h"
#include "engine/input/PointerEvents.h"
#include "engine/reflect/TypeBuilderFwd.h"

namespace engine {

class Graphic;

// The tints of a button's states; the colour multiplier scales them all.
struct ColorBlock {
    static void Describe(TypeBuilder<ColorBlock>& type);
    Color normalColor = Color::White();
    Color highlightedColor{245 / 255.0f, 245 / 255.0f, 245 / 255.0f, 1};
    Color pressedColor{200 / 255.0f, 200 / 255.0f, 200 / 255.0f, 1};
    Color selectedColor{245 / 255.0f, 245 / 255.0f, 245 / 255.0f, 1};
    Color disabledColor{200 / 255.0f, 200 / 255.0f, 200 / 255.0f, 128 / 255.0f};
    float colorMultiplier = 1;
    float fadeDuration = 0.1f;
};

enum class ButtonState { Normal, Highlighted, Pressed, Selected, Disabled };

class Button final : public Behaviour,
                     public PointerEnterHandler,
                     public PointerExitHandler,
                     public PointerDownHandler,
                     public PointerUpHandler,
                     public PointerClickHandler,
                     public SelectHandler {
public:
    static void Describe(TypeBuilder<Button>& type);

    bool interactable = true;
    ColorBlock colors;
    Ref<Graphic> targetGraphic;
    EventList<> onClick;

    // Own flag and every canvas group above, on an active, enabled button.
    bool IsInteractable() const;
    void SetInteractable(bool on);
    const ColorBlock& Colors() const { return colors; }
    void SetColors(const ColorBlock& block);
    Graphic* TargetGraphic() const { return targetGraphic.Get(); }
    void SetTargetGraphic(Graphic* graphic);
    ButtonState CurrentState() const;
    // What a click does: the press list, when interactable.
    void Press();

    void OnPointerEnter(PointerEvent& event) override;
    void OnPointerExit(PointerEvent& event) override;
    void OnPointerDown(PointerEvent& event) override;
    void OnPointerUp(PointerEvent& event) override;
    void OnPointerClick(PointerEvent& event) override;
    bool AcceptsSelection() const override { return IsInteractable(); }

private:
    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;
    void OnFrame() override;
    void UpdateTint(bool instant);
    Color TargetTint(ButtonState state) const;

    bool m_pointerInside = false;
    bool m_pointerDown = false;
    bool m_fading = false;
    ButtonState m_shownState = ButtonState::Normal;
    Color m_fadeFrom;
    Color m_fadeTo;
    float m_fadeTime = 0;
};

}  // namespace engine
