/*
 * Makes a panel grow to full size whenever it is enabled, on unscaled time so that it also plays
 * while the game is paused.
 */
#include "game/screens/PanelPopIn.h"

#include "engine/core/Transform.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/tween/Tween.h"

namespace game {

void PanelPopIn::Describe(engine::TypeBuilder<PanelPopIn>& type) {
    type.Field("fromScale", &PanelPopIn::fromScale);
    type.Field("duration", &PanelPopIn::duration);
    type.Field("ease", &PanelPopIn::ease);
}

void PanelPopIn::OnEnabled() {
    engine::Transform& transform = Owner().Transform();
    // A tween left from an earlier opening would compete with the new one over the scale.
    engine::Tween::KillTweensOf(transform);
    transform.SetLocalScale({fromScale, fromScale, 1});
    engine::Tween::LocalScale(transform, {1, 1, 1}, duration, ease).SetUnscaled();
}

}  // namespace game
