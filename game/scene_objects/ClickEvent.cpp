/*
 * A collider press runs the list at once and leaves a flag; the next click only clears that flag,
 * while a click without one runs the list itself.
 */
#include "game/scene_objects/ClickEvent.h"

#include "engine/reflect/TypeBuilder.h"
#include "engine/reflect/TypeRegistry.h"

namespace game {

void ClickEvent::Describe(engine::TypeBuilder<ClickEvent>& type) {
    type.Field("OnClickEvent", &ClickEvent::OnClickEvent);
}

void ClickEvent::OnPress() {
    _pressTaken = true;
    OnClickEvent.Invoke();
}

void ClickEvent::OnPointerClick(engine::PointerEvent& event) {
    event.Use();
    if (_pressTaken) {
        _pressTaken = false;
        return;
    }
    OnClickEvent.Invoke();
}

}  // namespace game
