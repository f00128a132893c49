/*
 * Plugs the UI into the animation controller as pairs of functions, one finding the component on
 * the animated object and one writing a value to it, both going through the component's setters.
 */
#include "engine/ui/UiAnimationTracks.h"

#include "engine/core/SceneObject.h"
#include "engine/render/AnimationController.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/LayoutRect.h"

namespace engine {

void InstallUiAnimationTracks() {
    AnimationController::SetAnimatedComponent(
        AnimatedProperty::AnchoredPosition,
        {"layout rectangle",
         [](SceneObject& target) -> Component* { return target.GetComponent<LayoutRect>(); },
         [](Component& c, Vector3 v) { static_cast<LayoutRect&>(c).SetAnchoredPosition(v.XY()); }});
    // Every track value arrives as a Vector3, so alpha is read from x. The static_cast holds as
    // long as the component passed in is the one the look-up above returned.
    AnimationController::SetAnimatedComponent(
        AnimatedProperty::Alpha,
        {"canvas group",
         [](SceneObject& target) -> Component* { return target.GetComponent<CanvasGroup>(); },
         [](Component& c, Vector3 v) { static_cast<CanvasGroup&>(c).SetAlpha(v.x); }});
}

}  // namespace engine
