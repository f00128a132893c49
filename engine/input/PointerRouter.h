// PointerRouter: turns this frame's pointer input into collider notifications and routed
// pointer events (the engine's Pointer hook, after Input and before OnFrame).
//
// The pointer is the mouse, or the first touch (which drives button 0); buttons 1 and 2
// give routed down/up/click/drag events with their button number. What the pointer is
// over: the UI, when the installed raycaster returns an object (it then takes every
// event, and the world gets none); otherwise the front-most enabled 2D collider of an
// active object under the pointer's world point on the main camera (front to back as in
// Physics2D; a perspective camera uses its ray's crossing with z = 0), else the nearest
// 3D collider hit by the main camera's ray.
//
// Per frame, in this order:
//   1. Collider notifications for button 0 on every enabled behaviour of the object:
//      OnPress (press over its collider, front-most only), OnDragFrame (each later frame
//      while held, to the pressed object even if its collider is now off), OnRelease.
//   2. Routed events: exit/enter (to every object of the left/entered hierarchy that
//      handles them), down, begin drag/drag (after the pointer moved DragThreshold()
//      pixels from the press), up, click (press and release on the same handler object,
//      unless a drag taken by another object cancelled it), end drag, scroll. Down, up,
//      click and scroll go to the hit object or its nearest ancestor with that handler.
// A primary press also sets SelectedObject(): the nearest object, from the hit object
// up, with a component implementing SelectHandler that accepts selection; none clears it.
#pragma once
#include <functional>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class SceneObject;

class PointerRouter {
public:
    using UiRaycaster = std::function<SceneObject*(Vector2 screen)>;

    static void Route();

    static SceneObject* SelectedObject();
    static void SetSelectedObject(SceneObject* object);
    // The UI toolkit installs this once per runtime; nullptr removes it.
    static void SetUiRaycaster(UiRaycaster raycaster);
    // The UI took the pointer in the last Route().
    static bool IsPointerOverUi();
    // What the pointer was over in the last Route() (UI or world), or nullptr.
    static SceneObject* HoveredObject();

    // The objects of the world's colliders under a screen point, front to back (2D, then
    // 3D nearest first), ignoring the UI; empty without a main camera.
    static std::vector<SceneObject*> WorldObjectsAt(Vector2 screen);
    static SceneObject* WorldObjectAt(Vector2 screen);
    // The world point on the z = 0 plane under a screen point, through the main camera.
    static bool ScreenToWorldPlane(Vector2 screen, Vector2* world);

    // Pixels the pointer must move from the press before a drag begins: by default 10 at
    // 160 dpi, scaled with Screen::Dpi(); SetDragThreshold fixes it.
    static float DragThreshold();
    static void SetDragThreshold(float pixels);

    // Another consumer (a camera pan, say) has taken the current press of `button`: the
    // pressed object gets its up now, a drag in progress ends, and the release that follows
    // gives no click. Collider notifications go on. Nothing happens without a press.
    static void CancelPress(int button);

    // A world object that follows the primary press itself (a piece being dragged) claims it
    // from its OnPress: gestures such as a camera pan or orbit then leave that press alone.
    // The claim lasts until the press is released.
    static void ClaimPress();
    static bool IsPressClaimed();
};

}  // namespace engine
