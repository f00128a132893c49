// The orbit camera of a stage built as a 3D scene. It sits on the camera's own object:
// the primary button orbits `orbitTarget`, the wheel changes the distance, the secondary
// or middle button pans the target in the horizontal plane (springing back on release),
// and scenery between the target and the camera pulls the camera in. A stage may switch on
// touch gestures: one finger orbits, two fingers pinch the distance and drag the target.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/reflect/TypeBuilderFwd.h"

namespace game {

class CameraView3D final : public engine::Behaviour {
    static inline engine::Ref<CameraView3D> s_instance;

public:
    static void Describe(engine::TypeBuilder<CameraView3D>& type);

    // The live orbit camera of the current scene (read-only; may be missing or destroyed).
    static inline const engine::Ref<CameraView3D>& instance = s_instance;

    float initialX = 0;  // starting pitch, degrees
    float initialY = 0;  // starting yaw, degrees
    engine::Ref<engine::Transform> orbitTarget;
    bool isOrbit = true;
    float xMinLimit = 0;
    float xMaxLimit = 80;
    float yMinLimit = 0;
    float yMaxLimit = 80;
    bool isZoom = true;
    float distance = 8;
    float distanceMin = 3;
    float distanceMax = 10;
    bool isPan = true;
    bool isPanReturn = true;
    float panSpeed = 0.5f;
    // Touch gestures, off by default: with them on, touches orbit at their own speed in place
    // of the pointer's, and two fingers pinch-zoom and pan.
    bool EnableTouchGestures = false;
    float touchOrbitSpeed = 0.2f;   // degrees per pixel, yaw and pitch alike
    float touchZoomSpeed = 0.015f;  // distance per pixel of change in the fingers' spread
    float touchPanSpeed = 0.01f;    // pan axis units per pixel the fingers' midpoint moves

    engine::Vector3 orbitTargetInitialPosition;
    bool StopCamera = false;

    // Dragging an object switches orbiting off for the drag and on again at its release.
    static void SetEnableOrbit(bool value);
    void SetStopCamera(bool stop);
    // Wraps an angle below -360 or above 360 once, then clamps it to [min, max].
    static float ClampAngle(float angle, float min, float max);

    float CameraX() const { return _cameraX; }  // yaw
    float CameraY() const { return _cameraY; }  // pitch

protected:
    void OnCreated() override;
    void OnFirstFrame() override;
    void OnLateFrame() override;

private:
    void ZoomCamera();
    void PanCamera();
    void OrbitCamera();
    void UpdateCameraPosition();
    void UpdateCameraDistance(bool isRotate);
    void TouchGestures();
    void TraceView();

    float _cameraX = 0;
    float _cameraY = 0;
    // A drag that began on the interface (scrolling the target list) is not a camera drag.
    bool _pressOnUi[3] = {false, false, false};
    // The touch gesture from the first finger down to the last finger up.
    enum class TouchGesture { None, Orbit, TwoFingers };
    TouchGesture _touchGesture = TouchGesture::None;
    bool _touchBlocked = false;  // it began on the interface or on a piece that claimed it
    bool _touchPanned = false;
    float _tracedView[6] = {-1, 0, 0, 0, 0, 0};
};

}  // namespace game
