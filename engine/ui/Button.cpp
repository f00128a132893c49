/*
 * Reduces pointer, selection and interactability to one ButtonState and brings the target
 * graphic's tint in line with it. The pointer handlers set flags and call UpdateTint, which either
 * sets the tint at once or starts a fade that OnFrame carries on. m_shownState and m_fadeTo
 * remember the last state and goal; OnFrame compares them with the current ones to notice changes
 * that came without an event.
 */
#include "engine/ui/Button.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/PointerRouter.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine {

void ColorBlock::Describe(TypeBuilder<ColorBlock>& type) {
    type.Field("normalColor", &ColorBlock::normalColor);
    type.Field("highlightedColor", &ColorBlock::highlightedColor);
    type.Field("pressedColor", &ColorBlock::pressedColor);
    type.Field("selectedColor", &ColorBlock::selectedColor);
    type.Field("disabledColor", &ColorBlock::disabledColor);
    type.Field("colorMultiplier", &ColorBlock::colorMultiplier);
    type.Field("fadeDuration", &ColorBlock::fadeDuration);
}

void Button::Describe(TypeBuilder<Button>& type) {
    type.Field("interactable", &Button::interactable);
    type.Field("colors", &Button::colors);
    type.Field("targetGraphic", &Button::targetGraphic);
    type.Field("onClick", &Button::onClick);
    type.Method("SetInteractable", &Button::SetInteractable);
    type.Method("Press", &Button::Press);
}

void Button::OnCreated() {
    // The graphic on the same object is only a fallback; a target that was set is kept.
    if (!targetGraphic.WasSet()) targetGraphic = Ref<Graphic>(GetComponent<Graphic>());
}

void Button::OnEnabled() {
    UpdateTint(true);
}

void Button::OnDisabled() {
    // Without the reset, a button disabled while held could come back looking pressed.
    m_pointerInside = false;
    m_pointerDown = false;
}

bool Button::IsInteractable() const {
    return interactable && IsActiveAndEnabled() && CanvasGroup::Inherited(Owner()).interactable;
}

void Button::SetInteractable(bool on) {
    if (on == interactable) return;
    interactable = on;
    // An inactive button is left alone, since OnEnabled tints it when it returns.
    if (IsActiveAndEnabled()) UpdateTint(false);
}

void Button::SetColors(const ColorBlock& block) {
    colors = block;
    if (IsActiveAndEnabled()) UpdateTint(true);
}

void Button::SetTargetGraphic(Graphic* graphic) {
    targetGraphic = Ref<Graphic>(graphic);
    if (IsActiveAndEnabled()) UpdateTint(true);
}

ButtonState Button::CurrentState() const {
    // The order of the tests is the priority. Pressed needs the pointer both down and inside: a
    // held button the pointer has left shows Selected or Normal, and Pressed again once the
    // pointer is back. Selected wins over Highlighted.
    if (!IsInteractable()) return ButtonState::Disabled;
    if (m_pointerDown && m_pointerInside) return ButtonState::Pressed;
    if (PointerRouter::SelectedObject() == &Owner()) return ButtonState::Selected;
    if (m_pointerInside) return ButtonState::Highlighted;
    return ButtonState::Normal;
}

Color Button::TargetTint(ButtonState state) const {
    Color c;
    switch (state) {
        case ButtonState::Highlighted:
            c = colors.highlightedColor;
            break;
        case ButtonState::Pressed:
            c = colors.pressedColor;
            break;
        case ButtonState::Selected:
            c = colors.selectedColor;
            break;
        case ButtonState::Disabled:
            c = colors.disabledColor;
            break;
        default:
            c = colors.normalColor;
            break;
    }
    // Alpha is scaled too and nothing is clamped here: the default disabled alpha of 128/255 with
    // a multiplier of 2 comes to just over 1.
    float k = colors.colorMultiplier;
    return {c.r * k, c.g * k, c.b * k, c.a * k};
}

void Button::UpdateTint(bool instant) {
    ButtonState state = CurrentState();
    Graphic* graphic = targetGraphic.Get();
    Color target = TargetTint(state);
    if (!graphic) {
        // m_fadeTo stays as it was, so OnFrame keeps calling while the goal differs, and a graphic
        // that turns up later gets its tint.
        m_shownState = state;
        return;
    }
    if (instant || colors.fadeDuration <= 0) {
        graphic->SetTint(target);
        m_fading = false;
    } else if (state != m_shownState || !(target == m_fadeTo)) {
        // Starts from the tint now showing, not from the old goal, so that a fade interrupted
        // halfway turns without a jump.
        m_fadeFrom = graphic->Tint();
        m_fadeTo = target;
        m_fadeTime = 0;
        m_fading = true;
    }
    m_shownState = state;
    // After an instant change the goal must be recorded, or OnFrame would see a difference and
    // start a fade. A running fade already has this goal.
    if (!m_fading) m_fadeTo = target;
}

void Button::OnFrame() {
    // Canvas groups and the selection change without telling the button: look each frame.
    if (CurrentState() != m_shownState || !(TargetTint(m_shownState) == m_fadeTo))
        UpdateTint(false);
    if (!m_fading) return;
    Graphic* graphic = targetGraphic.Get();
    if (!graphic) {
        m_fading = false;
        return;
    }
    // The frame that starts a fade in OnFrame also advances it. With a fadeDuration of 0.1, 0.025
    // seconds give t = 0.25.
    m_fadeTime += Time::UnscaledDelta();
    float t = Clamp01(m_fadeTime / colors.fadeDuration);
    graphic->SetTint(Color::Lerp(m_fadeFrom, m_fadeTo, t));
    if (t >= 1) m_fading = false;
}

void Button::Press() {
    // Checked here and not in the click handler, so that direct calls obey the same rule.
    if (!IsInteractable()) return;
    onClick.Invoke();
}

void Button::OnPointerEnter(PointerEvent&) {
    m_pointerInside = true;
    UpdateTint(false);
}

void Button::OnPointerExit(PointerEvent&) {
    // m_pointerDown is kept, as the button may still be held.
    m_pointerInside = false;
    UpdateTint(false);
}

void Button::OnPointerDown(PointerEvent& event) {
    // Only button 0 presses, releases and clicks; the others leave the state alone.
    if (event.button != 0) return;
    m_pointerDown = true;
    UpdateTint(false);
}

void Button::OnPointerUp(PointerEvent& event) {
    if (event.button != 0) return;
    m_pointerDown = false;
    UpdateTint(false);
}

void Button::OnPointerClick(PointerEvent& event) {
    if (event.button != 0) return;
    Press();
}

}  // namespace engine
