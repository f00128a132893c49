/*
 * Orbits a camera round a target, changes its distance and pans the target, all driven from
 * OnLateFrame. A frame first notes which presses began on the UI, then runs zoom, pan and either
 * the mouse orbit or the touch gestures. These change the yaw, the pitch, the distance or the
 * target's position, and UpdateCameraDistance turns the result into the camera's place and, for an
 * orbit, its rotation. One instance is shared through s_instance. Without an orbitTarget, or while
 * StopCamera is set, this class leaves the view alone.
 */
#include "game/camera/CameraView3D.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/PointerRouter.h"
#include "engine/physics/Physics.h"
#include "engine/reflect/TypeBuilder.h"

namespace game {

void CameraView3D::Describe(engine::TypeBuilder<CameraView3D>& type) {
    type.Field("initialX", &CameraView3D::initialX);
    type.Field("initialY", &CameraView3D::initialY);
    type.Field("orbitTarget", &CameraView3D::orbitTarget);
    type.Field("isOrbit", &CameraView3D::isOrbit);
    type.Field("xMinLimit", &CameraView3D::xMinLimit);
    type.Field("xMaxLimit", &CameraView3D::xMaxLimit);
    type.Field("yMinLimit", &CameraView3D::yMinLimit);
    type.Field("yMaxLimit", &CameraView3D::yMaxLimit);
    type.Field("isZoom", &CameraView3D::isZoom);
    type.Field("distance", &CameraView3D::distance);
    type.Field("distanceMin", &CameraView3D::distanceMin);
    type.Field("distanceMax", &CameraView3D::distanceMax);
    type.Field("isPan", &CameraView3D::isPan);
    type.Field("isPanReturn", &CameraView3D::isPanReturn);
    type.Field("panSpeed", &CameraView3D::panSpeed);
    type.Field("EnableTouchGestures", &CameraView3D::EnableTouchGestures);
    type.Field("touchOrbitSpeed", &CameraView3D::touchOrbitSpeed);
    type.Field("touchZoomSpeed", &CameraView3D::touchZoomSpeed);
    type.Field("touchPanSpeed", &CameraView3D::touchPanSpeed);
    type.Field("StopCamera", &CameraView3D::StopCamera);
    type.Method("SetStopCamera", &CameraView3D::SetStopCamera);
}

void CameraView3D::SetEnableOrbit(bool value) {
    if (CameraView3D* camera = s_instance.Get()) camera->isOrbit = value;
}

void CameraView3D::SetStopCamera(bool stop) {
    StopCamera = stop;
}

// One turn at most is taken off or added before the limits apply. With limits 0 to 80, 370 becomes
// 10 and passes, -370 becomes -10 and gives 0, and 800 becomes 440 and gives 80.
float CameraView3D::ClampAngle(float angle, float min, float max) {
    if (angle < -360) angle += 360;
    if (angle > 360) angle -= 360;
    if (angle < min) return min;
    if (angle > max) return max;
    return angle;
}

void CameraView3D::OnCreated() {
    // A second camera gives way to the live one and takes its whole scene object with it. Once the
    // earlier instance is destroyed its Ref tests empty, so the next scene's camera can take the
    // place.
    if (s_instance && s_instance.Get() != this) {
        engine::World::Get().Destroy(Owner());
        return;
    }
    s_instance = engine::Ref<CameraView3D>(this);
}

void CameraView3D::OnFirstFrame() {
    // The names cross over: _cameraX is the yaw, a turn about the vertical axis, and so starts
    // from initialY. Both angles stay unused by the transform until the first orbit.
    _cameraX = initialY;
    _cameraY = initialX;
    if (orbitTarget) orbitTargetInitialPosition = orbitTarget->Position();
}

void CameraView3D::OnLateFrame() {
    // Recorded before the early return below, so a press that began on the UI while the camera was
    // stopped is still known as such when the camera runs again.
    for (int button = 0; button < 3; ++button)
        if (engine::Input::GetMouseButtonDown(button))
            _pressOnUi[button] = engine::PointerRouter::IsPointerOverUi();
    if (StopCamera || !orbitTarget) return;
    ZoomCamera();
    PanCamera();
    // The first finger also drives the primary button; its orbit belongs to the gestures.
    if (EnableTouchGestures &&
        (engine::Input::TouchCount() > 0 || _touchGesture != TouchGesture::None))
        TouchGestures();
    else
        OrbitCamera();
    TraceView();
}

// "orbit DISTANCE YAW PITCH TX TY TZ" whenever the view has changed, for scripted runs.
void CameraView3D::TraceView() {
    if (!engine::Log::TraceEnabled()) return;
    const engine::Vector3 t = orbitTarget->Position();
    const float view[6] = {distance, _cameraX, _cameraY, t.x, t.y, t.z};
    // The comparison is exact, so a change too small for the printed decimals still writes a line.
    if (std::equal(view, view + 6, _tracedView)) return;
    std::copy(view, view + 6, _tracedView);
    char text[128];
    std::snprintf(text, sizeof text, "%.3f %.2f %.2f %.3f %.3f %.3f", view[0], view[1], view[2],
                  view[3], view[4], view[5]);
    engine::Log::Trace("orbit", text);
}

// A gesture runs from None to Orbit and, with a second finger, to TwoFingers; it goes back to None
// only when no finger is down. Two fingers landing in the same frame pass through Orbit to
// TwoFingers in one call.
void CameraView3D::TouchGestures() {
    engine::Touch a, b;
    const int down = engine::Input::TouchesDown(&a, &b);
    // Tested before the return for no fingers, so the target springs back whether one finger lifts
    // or both lift together.
    if (_touchGesture == TouchGesture::TwoFingers && down < 2 && _touchPanned) {
        _touchPanned = false;
        if (isPanReturn) {
            orbitTarget->SetPosition(orbitTargetInitialPosition);
            UpdateCameraDistance(false);
        }
    }
    // OnLateFrame keeps calling while the gesture is not None, which gives this reset its turn in
    // the frame after the last touch has gone.
    if (down == 0) {
        _touchGesture = TouchGesture::None;
        return;
    }
    if (_touchGesture == TouchGesture::None) {
        _touchGesture = TouchGesture::Orbit;
        // The first finger is also button 0, so its press has already been sorted into UI or scene
        // by OnLateFrame. The block then holds for the whole gesture.
        _touchBlocked = _pressOnUi[0];
    }
    // A piece claims its press from its own press notification, so test on every frame.
    if (engine::PointerRouter::IsPressClaimed()) _touchBlocked = true;
    if (_touchBlocked) return;
    if (down == 1) {
        // Lifting one of two fingers leaves the view where the pinch put it.
        if (_touchGesture != TouchGesture::Orbit || !isOrbit) return;
        // At 0.2 degrees per pixel a drag of 50 pixels to the right adds 10 degrees of yaw; the
        // same drag upwards takes 10 degrees off the pitch.
        _cameraX = ClampAngle(_cameraX + a.deltaPosition.x * touchOrbitSpeed, xMinLimit, xMaxLimit);
        _cameraY = ClampAngle(_cameraY - a.deltaPosition.y * touchOrbitSpeed, yMinLimit, yMaxLimit);
        UpdateCameraDistance(true);
        return;
    }
    if (_touchGesture != TouchGesture::TwoFingers) {
        _touchGesture = TouchGesture::TwoFingers;
        engine::PointerRouter::CancelPress(0);  // a pinch is no tap on what lies below
    }
    if (isZoom) {
        // Taking each finger's movement off its position gives last frame's spread. Going from 200
        // to 300 pixels at 0.015 shortens the distance by 1.5, say from 8 to 6.5.
        const float before =
            engine::Vector2::Distance(a.position - a.deltaPosition, b.position - b.deltaPosition);
        distance -= (engine::Vector2::Distance(a.position, b.position) - before) * touchZoomSpeed;
    }
    // The average is the midpoint's movement: in an even pinch the two fingers' movements cancel
    // out and the target stays put.
    const engine::Vector2 moved = (a.deltaPosition + b.deltaPosition) * 0.5f;
    if (isPan && (moved.x != 0 || moved.y != 0)) {
        engine::Vector3 right = Transform().Right();
        engine::Vector3 forward = Transform().Forward();
        // Dropping the height keeps the target on its horizontal plane however steeply the camera
        // looks down.
        right.y = 0;
        forward.y = 0;
        const float mx = moved.x * touchPanSpeed, my = moved.y * touchPanSpeed;
        orbitTarget->SetPosition(orbitTarget->Position() - right * (mx * panSpeed) -
                                 forward * (my * panSpeed));
        _touchPanned = true;
    }
    UpdateCameraDistance(false);  // clamps a pinch to the distance limits
}

void CameraView3D::ZoomCamera() {
    // Runs even when the wheel is still, so the camera also follows a target that other code has
    // moved.
    if (isZoom) UpdateCameraDistance(false);
}

void CameraView3D::PanCamera() {
    if (!isPan) return;
    using engine::Input;
    const bool held = (Input::GetMouseButton(1) && !_pressOnUi[1]) ||
                      (Input::GetMouseButton(2) && !_pressOnUi[2]);
    if (held) {
        const float mx = Input::GetAxis("Mouse X");
        const float my = Input::GetAxis("Mouse Y");
        engine::Vector3 right = Transform().Right();
        engine::Vector3 forward = Transform().Forward();
        right.y = 0;  // not renormalised: a steep view pans forward more slowly
        forward.y = 0;
        orbitTarget->SetPosition(orbitTarget->Position() - right * (mx * panSpeed) -
                                 forward * (my * panSpeed));
        UpdateCameraPosition();
        UpdateCameraDistance(false);
    }
    if ((Input::GetMouseButtonUp(1) || Input::GetMouseButtonUp(2)) && isPanReturn) {
        orbitTarget->SetPosition(orbitTargetInitialPosition);
        UpdateCameraPosition();
        UpdateCameraDistance(false);
    }
}

void CameraView3D::OrbitCamera() {
    if (isOrbit && engine::Input::GetMouseButton(0) && !_pressOnUi[0] &&
        !engine::PointerRouter::IsPressClaimed()) {
        // The angles come first, because UpdateCameraDistance(true) builds the rotation from them.
        UpdateCameraPosition();
        UpdateCameraDistance(true);
    }
}

void CameraView3D::UpdateCameraPosition() {
    // Yaw grows with the distance while pitch does not: at distance 8 an axis value of 0.5 adds 8
    // degrees of yaw but takes only 1 degree off the pitch.
    _cameraX += engine::Input::GetAxis("Mouse X") * distance * 2;
    _cameraY -= engine::Input::GetAxis("Mouse Y") * 2;
    _cameraX = ClampAngle(_cameraX, xMinLimit, xMaxLimit);
    _cameraY = ClampAngle(_cameraY, yMinLimit, yMaxLimit);
}

// With isRotate the camera turns to the stored yaw and pitch; without it the present rotation is
// kept and the camera only slides to its place behind the target.
void CameraView3D::UpdateCameraDistance(bool isRotate) {
    distance -= engine::Input::GetAxis("Mouse ScrollWheel") * 5;
    // The limits apply before the line to the target is tested, so that test starts from a
    // distance within them.
    if (distance < distanceMin)
        distance = distanceMin;
    else if (distance > distanceMax)
        distance = distanceMax;

    engine::Quaternion rotation = Transform().Rotation();
    // Euler takes the turn about x first, hence pitch before yaw.
    if (isRotate) rotation = engine::Quaternion::Euler({_cameraY, _cameraX, 0});
    const engine::Vector3 target = orbitTarget->Position();
    // The line runs to where the camera is about to stand rather than where it stood: from an
    // old spot the camera would leap back behind a close wall every other frame.
    const engine::Vector3 standpoint = target + rotation.Rotate({0, 0, -distance});
    engine::RaycastHit hit;
    if (engine::Physics::Linecast(target, standpoint, &hit)) distance -= hit.distance;

    if (isRotate) Transform().SetRotation(rotation);
    // The offset points backwards along the view, which keeps the target in the centre. Unrotated,
    // with the target at the origin and distance 8, the camera stands at (0, 0, -8).
    Transform().SetPosition(target + rotation.Rotate({0, 0, -distance}));
}

}  // namespace game
