/*
 * Moves an orthographic camera over a background picture: drag to pan, and wheel, pinch or buttons
 * to zoom. OnCreated finds the camera and wires the buttons, OnFirstFrame derives the zoom limits
 * from the camera's starting size, and OnFrame then handles press state, pan, zoom, screen changes
 * and buttons in that order. Pan and pinch share the press flags, which decide whether a touch
 * belongs to the UI, to a dragged piece, to a tap or to the camera. A smaller orthographic size is
 * a closer view, so zoomMin is the closest zoom and zoomMax the farthest.
 */
#include "game/camera/CameraView2D.h"

#include <cfloat>
#include <cmath>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/PointerRouter.h"
#include "engine/platform/Screen.h"
#include "engine/reflect/TypeBuilder.h"
#include "game/services/AudioManager.h"

namespace game {

namespace {

// The share of the zoom range below which a size counts as at a limit (float noise).
constexpr float kLimitSlack = 1e-4f;

}  // namespace

void CameraView2D::Describe(engine::TypeBuilder<CameraView2D>& type) {
    type.Field("backgroundSprite", &CameraView2D::backgroundSprite);
    type.Field("_enableZoom", &CameraView2D::_enableZoom);
    type.Field("zoomMin", &CameraView2D::zoomMin);
    type.Field("zoomMax", &CameraView2D::zoomMax);
    type.Field("_enablePan", &CameraView2D::_enablePan);
    type.Field("_infinitePan", &CameraView2D::_infinitePan);
    type.Field("setZoomFitOnStart", &CameraView2D::setZoomFitOnStart);
    type.Field("zoomInFactor", &CameraView2D::zoomInFactor);
    type.Field("ShowZoomButtons", &CameraView2D::ShowZoomButtons);
    type.Field("ZoomButtons", &CameraView2D::ZoomButtons);
    type.Field("ZoomInButton", &CameraView2D::ZoomInButton);
    type.Field("ZoomOutButton", &CameraView2D::ZoomOutButton);
    type.Field("ZoomButtonStep", &CameraView2D::ZoomButtonStep);
    type.Field("ZoomButtonClip", &CameraView2D::ZoomButtonClip);
    type.Method("SetStopCameraFunc", &CameraView2D::SetStopCameraFunc);
    type.Method("ScaleOverflowCamera", &CameraView2D::ScaleOverflowCamera);
    type.Method("ZoomInStep", &CameraView2D::ZoomInStep);
    type.Method("ZoomOutStep", &CameraView2D::ZoomOutStep);
}

// Without a live view the call does nothing. The zoom buttons follow on the next frame that is not
// stopped, through UpdateZoomButtons.
void CameraView2D::SetEnablePanAndZoom(bool value) {
    CameraView2D* view = instance();
    if (!view) return;
    view->_enablePan = value;
    view->_enableZoom = value;
}

void CameraView2D::OnCreated() {
    bool duplicate = s_instance && s_instance.Get() != this;
    if (duplicate)
        engine::Destroy(Owner());
    else
        s_instance = engine::Ref<CameraView2D>(this);
    _camera = engine::Ref<engine::Camera>(engine::Camera::Main());
    _lastScreenWidth = engine::Screen::Width();
    _lastScreenHeight = engine::Screen::Height();
    ScaleOverflowCamera();
    // A duplicate leaves before the wiring, so a button press does not also step a view that is
    // being destroyed.
    if (duplicate) return;

    if (ZoomButtons) ZoomButtons->SetActive(ShowZoomButtons);
    if (!ShowZoomButtons) return;
    engine::Ref<CameraView2D> self(this);
    if (ZoomInButton)
        ZoomInButton->onClick.AddListener([self] {
            if (self) self->ZoomInStep();
        });
    if (ZoomOutButton)
        ZoomOutButton->onClick.AddListener([self] {
            if (self) self->ZoomOutStep();
        });
}

void CameraView2D::OnFirstFrame() {
    // Second try, for a main camera that did not exist yet when OnCreated ran.
    if (!_camera) _camera = engine::Ref<engine::Camera>(engine::Camera::Main());
    if (!_camera) return;
    float s = _camera->OrthographicSize();
    // The starting size becomes the farthest zoom and a share of it the closest: size 5 with
    // zoomInFactor 0.4 gives limits of 2 and 5. Values set earlier, in the fields or through
    // SetZoomLimits, are overwritten here. A factor above 1 would cross the limits, so zoomMin is
    // then cut back to zoomMax.
    zoomMax = s;
    zoomMin = s * zoomInFactor;
    if (setZoomFitOnStart) _camera->SetOrthographicSize(zoomMax);
    if (zoomMin > zoomMax) zoomMin = zoomMax;
    ScaleOverflowCamera();
    UpdateZoomButtons();
}

void CameraView2D::OnFrame() {
    if (StopCameraFunc) return;
    if (engine::Input::GetMouseButtonDown(0)) {
        // A press the UI took belongs to the UI: it neither pans nor pinches the picture.
        _pressOnUi = engine::PointerRouter::IsPointerOverUi();
        _pressTaken = false;
        _pressTracked = false;
    }
    if (_enablePan) PanCamera();
    // Also a release that the pan step did not see (switched off or stopped meanwhile).
    if (!engine::Input::GetMouseButton(0)) {
        IsPanning = false;
        _pressTracked = false;
    }
    if (_enableZoom) ZoomCamera();
    int w = engine::Screen::Width(), h = engine::Screen::Height();
    if (w != _lastScreenWidth || h != _lastScreenHeight) {
        _lastScreenWidth = w;
        _lastScreenHeight = h;
        ScaleOverflowCamera();
    }
    UpdateZoomButtons();
}

// "camera X Y SIZE" whenever the view has changed, for scripted runs to follow.
void CameraView2D::OnLateFrame() {
    if (!_camera || !engine::Log::TraceEnabled()) return;
    engine::Vector3 p = _camera->Transform().Position();
    float size = _camera->OrthographicSize();
    // Exact comparison is enough, since a camera that has not moved reports the same numbers
    // again.
    if (p == _tracedPosition && size == _tracedSize) return;
    _tracedPosition = p;
    _tracedSize = size;
    char text[96];
    std::snprintf(text, sizeof text, "%.3f %.3f %.3f", p.x, p.y, size);
    engine::Log::Trace("camera", text);
}

// Needs a camera; PanCamera checks for one before it calls this.
engine::Vector3 CameraView2D::PointerWorld() const {
    engine::Vector2 p = engine::Input::MousePosition();
    return _camera->ScreenToWorldPoint(engine::Vector3(p.x, p.y, 0));
}

// Cancels the press at most once; OnFrame clears the flag at the next press.
void CameraView2D::TakePress() {
    if (_pressTaken) return;
    _pressTaken = true;
    engine::PointerRouter::CancelPress(0);  // a pan or pinch is no tap on what lies below
}

void CameraView2D::PanCamera() {
    if (!_camera) return;
    // A press that a dragged piece claimed moves the piece, never the picture.
    if (engine::Input::GetMouseButtonDown(0) && !_pressOnUi &&
        !engine::PointerRouter::IsPressClaimed()) {
        // The world point grabbed by the press. The pan keeps this point under the pointer.
        _dragOrigin = PointerWorld();
        _pressScreen = engine::Input::MousePosition();
        _pressTracked = true;
    }
    // Below the threshold the press is still a tap and the picture stays put; a pinch
    // takes the press at once, and the picture then zooms about the first finger.
    if (engine::Input::GetMouseButton(0) && _pressTracked &&
        (_pressTaken || engine::Vector2::Distance(engine::Input::MousePosition(), _pressScreen) >=
                            engine::PointerRouter::DragThreshold())) {
        TakePress();
        // If x = 3 was grabbed and the pointer is now over x = 5, the offset is -2; the camera
        // moves 2 to the left and x = 3 is under the pointer again. The offset is taken afresh
        // from the camera's present position, so small errors do not add up over a long drag.
        engine::Vector3 offset = _dragOrigin - PointerWorld();
        // Skips a pointer that is holding still, so IsPanning is not set by a frame without
        // movement.
        if (engine::Vector3::Dot(offset, offset) > FLT_MIN) {
            engine::Vector3 position = _camera->Transform().Position() + offset;
            if (!_infinitePan) position = ClampCamera(position);
            _camera->Transform().SetPosition(position);
            IsPanning = true;
        }
    }
    if (engine::Input::GetMouseButtonUp(0)) {
        IsPanning = false;
        _pressTracked = false;
    }
}

void CameraView2D::ZoomCamera() {
    if (!_camera) return;
    float wheel = engine::Input::GetAxis("Mouse ScrollWheel");
    // A wheel over the UI scrolls the UI (the target list), not the picture.
    if (std::fabs(wheel) > 0.01f && !engine::PointerRouter::IsPointerOverUi()) Zoom(wheel);
    MobileTouchZoom();
    // Runs without any zoom input too. Zooming out near an edge widens the view, and without this
    // step it would show what lies beyond the picture.
    if (!_infinitePan)
        _camera->Transform().SetPosition(ClampCamera(_camera->Transform().Position()));
}

void CameraView2D::MobileTouchZoom() {
    engine::Touch a, b;
    if (engine::Input::TouchesDown(&a, &b) != 2) return;
    // The button test is needed because _pressOnUi keeps its value after the release until the
    // next press; without it an old UI press would go on blocking pinches.
    if ((_pressOnUi || engine::PointerRouter::IsPressClaimed()) && engine::Input::GetMouseButton(0))
        return;
    TakePress();
    // Steps both fingers back by their last movement to get the earlier distance. Going from 200
    // apart to 250 gives 50 * 0.01 = 0.5, which Zoom takes off the size, so spreading the fingers
    // brings the picture closer.
    engine::Vector2 aPrev = a.position - a.deltaPosition;
    engine::Vector2 bPrev = b.position - b.deltaPosition;
    float previous = engine::Vector2::Distance(aPrev, bPrev);
    float current = engine::Vector2::Distance(a.position, b.position);
    if (std::fabs(current - previous) > 0.01f) Zoom((current - previous) * 0.01f);
}

// A positive increment zooms in. With limits 2 and 5, size 4.5 and increment -1 give 5.5, which is
// held at 5.
void CameraView2D::Zoom(float increment) {
    if (!_camera) return;
    float size = _camera->OrthographicSize() - increment;
    if (size < zoomMin)
        size = zoomMin;
    else if (size > zoomMax)
        size = zoomMax;
    _camera->SetOrthographicSize(size);
}

// Keeps the camera centre half a view away from each edge of the picture. With half height 5 and
// aspect 0.5 the half width is 2.5, so a picture from x = -4 to 4 allows centres from -1.5 to 1.5.
engine::Vector3 CameraView2D::ClampCamera(engine::Vector3 target) const {
    // Without a picture there is nothing to keep the camera inside.
    if (!_camera || !backgroundSprite) return target;
    float halfHeight = _camera->OrthographicSize();
    float halfWidth = halfHeight * _camera->Aspect();
    engine::Bounds b = backgroundSprite->Bounds();
    engine::Vector3 lo = b.Min(), hi = b.Max();
    float minX = lo.x + halfWidth, maxX = hi.x - halfWidth;
    float minY = lo.y + halfHeight, maxY = hi.y - halfHeight;
    // A view wider than the picture makes the limits cross; both then become the picture's centre.
    // This also keeps the lower bound from exceeding the upper one in Clamp.
    if (minX > maxX) minX = maxX = (minX + maxX) / 2;
    if (minY > maxY) minY = maxY = (minY + maxY) / 2;
    return {engine::Clamp(target.x, minX, maxX), engine::Clamp(target.y, minY, maxY), target.z};
}

// Accepts the two limits in either order. The camera's present size is left as it is until the
// next Zoom call brings it into range.
void CameraView2D::SetZoomLimits(float min, float max) {
    zoomMin = std::min(min, max);
    zoomMax = std::max(min, max);
}

void CameraView2D::ScaleOverflowCamera() {
    if (!_camera || !backgroundSprite) return;
    const engine::Sprite* sprite = backgroundSprite->GetSprite().Get();
    if (!sprite) return;  // a renderer without a picture has no texture width to compare
    if (sprite->Rect().width < static_cast<float>(_camera->PixelWidth())) {
        float aspect = _camera->Aspect();
        // Aspect 1.7 leaves zoomMax alone, a narrower view raises it and a wider one lowers it by
        // at most a tenth. From zoomMax 5, aspect 1.2625 gives 6, while aspect 2.1375 gives 4 and
        // is held at 4.5.
        float candidate = zoomMax + (aspect - 1.7f) / -0.4375f;
        zoomMax = std::max(candidate, 0.9f * zoomMax);
    }
    // A lowered zoomMax can drop below zoomMin, and Zoom relies on their order.
    if (zoomMin > zoomMax) zoomMin = zoomMax;
}

// The orthographic size at which the picture's width just fills the screen: a sprite 20 wide at
// aspect 2 is 10 high in view, so the size is 5. Without a sprite the present size is returned, or
// 0 when there is no camera either.
float CameraView2D::CalculateFitSizeToSprite(const engine::SpriteRenderer* sprite) const {
    if (!sprite) return _camera ? _camera->OrthographicSize() : 0;
    float aspect =
        static_cast<float>(engine::Screen::Width()) / static_cast<float>(engine::Screen::Height());
    return sprite->Bounds().Size().x / aspect / 2;
}

void CameraView2D::ZoomInStep() {
    StepZoom(ZoomButtonStep);
}

void CameraView2D::ZoomOutStep() {
    StepZoom(-ZoomButtonStep);
}

void CameraView2D::StepZoom(float increment) {
    // A refused step makes no sound either.
    if (StopCameraFunc || !_enableZoom || !_camera) return;
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayFx("click", ZoomButtonClip);
    Zoom(increment);
    // Clamped at once, so the view does not reach past the picture until the next ZoomCamera call.
    if (!_infinitePan)
        _camera->Transform().SetPosition(ClampCamera(_camera->Transform().Position()));
    UpdateZoomButtons();
}

void CameraView2D::UpdateZoomButtons() {
    if (!ShowZoomButtons || !_camera) return;
    float size = _camera->OrthographicSize();
    // With limits 2 and 5 the slack is 0.0003, so size 2.0002 counts as fully zoomed in and the
    // zoom-in button goes off.
    float slack = (zoomMax - zoomMin) * kLimitSlack;
    auto show = [](const engine::Ref<engine::Button>& button, bool on) {
        // This runs on every unstopped frame, so the button is touched just when its state
        // changes.
        if (button && button->interactable != on) button->SetInteractable(on);
    };
    show(ZoomInButton, _enableZoom && size > zoomMin + slack);
    show(ZoomOutButton, _enableZoom && size < zoomMax - slack);
}

}  // namespace game
