/*
 * Moves a piece with the pointer and, with TapToPlaceOnRegion, lets one tap pick it up and another
 * place it. A drag runs through OnPress, OnDragFrame and OnRelease and takes its region from
 * CurrentDragInfo; a placing tap goes from OnFrame to PlaceOrPutDown, which looks for the region
 * under the pointer itself. Both end in DropOn. Callbacks may hide or destroy the piece, so the
 * methods hold a Ref to it and test that before touching members again.
 */
#include "game/scene_objects/DragObj.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/PointerRouter.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/camera/CameraView2D.h"
#include "game/camera/CameraView3D.h"
#include "game/hints/HintManager.h"
#include "game/scene_objects/CurrentDragInfo.h"
#include "game/scene_objects/DropRegion.h"
#include "game/services/AudioManager.h"
#include "game/stage_play/HiddenObj.h"

namespace game {

namespace {
// Touches no member of the piece, so OnRelease can still call it after a callback has destroyed
// the piece.
void SetCamerasEnabled(bool enabled) {
    CameraView2D::SetEnablePanAndZoom(enabled);
    CameraView3D::SetEnableOrbit(enabled);
}

void PlayEffect(const char* name, const engine::Asset<engine::AudioClip>& clip) {
    if (!clip) return;
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayFx(name, clip);
}
}  // namespace

void DragObj::Describe(engine::TypeBuilder<DragObj>& type) {
    type.Field("DropRegionName", &DragObj::DropRegionName);
    type.Field("HideWhenDropToRegion", &DragObj::HideWhenDropToRegion);
    type.Field("EnableCollisionWhenDrag", &DragObj::EnableCollisionWhenDrag);
    type.Field("IsThisRegionAsTarget", &DragObj::IsThisRegionAsTarget);
    type.Field("DragToRegionToFound", &DragObj::DragToRegionToFound);
    type.Field("IsReturnToOriginalPosition", &DragObj::IsReturnToOriginalPosition);
    type.Field("freezeX", &DragObj::freezeX);
    type.Field("freezeY", &DragObj::freezeY);
    type.Field("freezeZ", &DragObj::freezeZ);
    type.Field("onBeginDrag", &DragObj::onBeginDrag);
    type.Field("onDrag", &DragObj::onDrag);
    type.Field("onDragToRegion", &DragObj::onDragToRegion);
    type.Field("onEndDrag", &DragObj::onEndDrag);
    type.Field("onDropRegion", &DragObj::onDropRegion);
    type.Field("TapToPlaceOnRegion", &DragObj::TapToPlaceOnRegion);
    type.Field("PickedUpScale", &DragObj::PickedUpScale);
    type.Field("PickedUpHighlight", &DragObj::PickedUpHighlight);
    type.Field("PickUpClip", &DragObj::PickUpClip);
    type.Field("PutDownClip", &DragObj::PutDownClip);
    type.Method("PutDown", &DragObj::PutDown);
}

HiddenObj* DragObj::GetCurrentHiddenObj() const {
    return _hiddenObj.Get();
}

void DragObj::OnFirstFrame() {
    engine::Camera* camera = engine::Camera::Main();
    // _mainCamera then stays empty and OnPress returns early, so the piece can be neither dragged
    // nor picked up.
    if (!camera) {
        engine::Log::Error("Tugboard: Main Camera Does Not Exists");
        return;
    }
    _mainCamera = engine::Ref<engine::Camera>(camera);
    _hiddenObj = engine::Ref<HiddenObj>(GetComponent<HiddenObj>());
    _collider = engine::Ref<engine::Collider2D>(GetComponent<engine::Collider2D>());
    _collider3D = engine::Ref<engine::Collider>(GetComponent<engine::Collider>());
}

// The pointer's world point in the plane parallel to the view at the piece's own depth.
engine::Vector3 DragObj::PointerWorld(engine::Vector2 screen) {
    // Measured again on each call, since the piece or the camera may have moved in depth since the
    // last one.
    _mZCoord = _mainCamera->WorldToScreenPoint(Transform().Position()).z;
    return _mainCamera->ScreenToWorldPoint(engine::Vector3(screen.x, screen.y, _mZCoord));
}

// Puts the frozen axes back to the values stored when the move began, so the caller must set those
// first.
void DragObj::Freeze(engine::Vector3& position) const {
    if (freezeX) position.x = _xPosition;
    if (freezeY) position.y = _yPosition;
    if (freezeZ) position.z = _zPosition;
}

bool DragObj::Matches(const DropRegion* region) const {
    return region && region->RegionName == DropRegionName;
}

void DragObj::SetCollisionDuringDrag(bool enabled) {
    if (_collider) _collider->SetEnabled(enabled);
    if (_collider3D) _collider3D->SetEnabled(enabled);
}

void DragObj::OnPress() {
    if (!_mainCamera) return;
    engine::PointerRouter::ClaimPress();  // this press moves the piece, not the camera
    engine::Ref<DragObj> self(this);
    _dragging = true;
    _pressScreen = engine::Input::MousePosition();
    _pressIsTap = true;
    _pressFrame = engine::Time::FrameCount();
    // Saved before Lower clears the flag; otherwise OnRelease would take a tap on a picked-up
    // piece for a new pick-up.
    _pickedUpAtPress = _pickedUp;
    Lower();
    engine::Vector3 position = Transform().Position();
    _xPosition = position.x;
    _yPosition = position.y;
    _zPosition = position.z;
    // Keeps the grabbed spot under the pointer: a piece at x = 5 pressed at x = 4.5 gets offset
    // 0.5, and a pointer at 7 puts it at 7.5.
    _mOffset = position - PointerWorld(_pressScreen);
    onBeginDrag.Invoke(self);
    // A callback that hid the piece has ended the drag and switched the cameras back on.
    if (!self || !_dragging) return;
    SetCamerasEnabled(false);
}

void DragObj::OnDragFrame() {
    if (!_dragging || !_mainCamera) return;
    engine::Ref<DragObj> self(this);
    // OnRelease and OnDisabled, the two ways a drag ends, switch the colliders back on.
    if (!EnableCollisionWhenDrag) SetCollisionDuringDrag(false);
    engine::Vector2 pointer = engine::Input::MousePosition();
    // Set one way only: a pointer that wanders off and comes back is still no tap.
    if (engine::Vector2::Distance(pointer, _pressScreen) >= engine::PointerRouter::DragThreshold())
        _pressIsTap = false;
    engine::Vector3 position = PointerWorld(pointer) + _mOffset;
    Freeze(position);
    Transform().SetPosition(position);
    onDrag.Invoke(self);
    if (!self || !_dragging) return;
    // What follows runs on every drag frame while the current region matches, not once per entry.
    if (!Matches(CurrentDragInfo::CurrentDropRegion.Get())) return;
    onDragToRegion.Invoke(self);
    if (!self || !_dragging) return;
    if (DragToRegionToFound && _hiddenObj && _hiddenObj->DragRegionAction) {
        auto action = _hiddenObj->DragRegionAction;  // a list rebuild replaces it while it runs
        action();
    }
}

void DragObj::OnRelease() {
    if (!_dragging) return;
    engine::Ref<DragObj> self(this);
    _dragging = false;  // before anything below can hide the piece
    if (!EnableCollisionWhenDrag) SetCollisionDuringDrag(true);
    onEndDrag.Invoke(self);
    SetCamerasEnabled(true);  // also when a callback destroyed the piece
    if (!self) return;
    bool dropped = false;
    if (DropRegion* region = CurrentDragInfo::CurrentDropRegion.Get(); Matches(region)) {
        // Dropped before the return below, so the callbacks find the piece where it was released.
        DropOn(*region);
        dropped = true;
        if (!self) return;
    }
    if (IsReturnToOriginalPosition)
        Transform().SetPosition(engine::Vector3(_xPosition, _yPosition, _zPosition));
    if (!TapToPlaceOnRegion || !_pressIsTap || dropped || !Owner().IsActiveInHierarchy()) return;
    if (_pickedUpAtPress)
        PlayEffect("close", PutDownClip);  // tapping the picked-up piece again puts it down
    else
        PickUp();
}

void DragObj::DropOn(DropRegion& region) {
    engine::Ref<DragObj> self(this);
    engine::Ref<DropRegion> regionRef(&region);
    if (HideWhenDropToRegion) Owner().SetActive(false);
    if (IsThisRegionAsTarget && _hiddenObj && _hiddenObj->DragRegionAction) {
        auto action = _hiddenObj->DragRegionAction;
        action();
    }
    // A piece destroyed by the found action ends the drop here, and the region's own event does
    // not run; one destroyed by onDropRegion still lets it run.
    if (!self) return;
    onDropRegion.Invoke(self);
    if (regionRef) regionRef->DropRegionEvent.Invoke();
}

void DragObj::OnDisabled() {
    // Hidden or destroyed mid-drag (or its scene unloaded): no release will come, so the
    // drag ends here and the cameras do not stay off.
    if (_dragging) {
        _dragging = false;
        if (!EnableCollisionWhenDrag) SetCollisionDuringDrag(true);
        SetCamerasEnabled(true);
    }
    // Restores the resting size and hides the highlight, so the piece does not come back enlarged.
    Lower();
}

void DragObj::PickUp() {
    _pickedUp = true;
    // Disarmed so that the release which picked the piece up cannot also place it; OnFrame arms
    // again on a later press.
    _tapArmed = false;
    _restScale = Transform().LocalScale();
    Transform().SetLocalScale(_restScale * PickedUpScale);
    if (PickedUpHighlight) PickedUpHighlight->SetActive(true);
    PlayEffect("click", PickUpClip);
}

void DragObj::Lower() {
    if (!_pickedUp) return;
    _pickedUp = false;
    _tapArmed = false;
    Transform().SetLocalScale(_restScale);
    if (PickedUpHighlight) PickedUpHighlight->SetActive(false);
}

void DragObj::PutDown() {
    if (!_pickedUp) return;
    Lower();
    PlayEffect("close", PutDownClip);
}

void DragObj::OnFrame() {
    if (!_pickedUp) return;
    // A slow pulse shows which piece is in hand.
    float pulse = 1 + 0.06f * std::sin(static_cast<float>(engine::Time::UnscaledNow()) * 6);
    // Computed from the resting scale, not the current one, so the pulse does not build up. With
    // PickedUpScale at 1.2 the factor swings between 1.128 and 1.272.
    Transform().SetLocalScale(_restScale * (PickedUpScale * pulse));
    engine::Vector2 pointer = engine::Input::MousePosition();
    if (engine::Input::GetMouseButtonDown(0)) {
        // A press on the piece itself is its own (OnPress); one on the interface, such as
        // the zoom buttons, keeps the piece in hand.
        _tapArmed =
            _pressFrame != engine::Time::FrameCount() && !engine::PointerRouter::IsPointerOverUi();
        _tapScreen = pointer;
    }
    // A press that moves on is a pan of the picture, not a tap: the piece stays in hand.
    if (_tapArmed && engine::Input::GetMouseButton(0) &&
        engine::Vector2::Distance(pointer, _tapScreen) >= engine::PointerRouter::DragThreshold())
        _tapArmed = false;
    if (_tapArmed && engine::Input::GetMouseButtonUp(0)) {
        _tapArmed = false;
        PlaceOrPutDown(pointer);
    }
}

void DragObj::PlaceOrPutDown(engine::Vector2 screen) {
    DropRegion* target = nullptr;
    // The first active match wins; objects without a fitting region, the piece itself among them,
    // are passed over and do not block the tap.
    for (engine::SceneObject* object : engine::PointerRouter::WorldObjectsAt(screen)) {
        DropRegion* region = object->GetComponent<DropRegion>();
        if (region && region->IsActiveAndEnabled() && Matches(region)) {
            target = region;
            break;
        }
    }
    if (!target || !_mainCamera) {
        PutDown();
        return;
    }
    engine::Ref<DragObj> self(this);
    // Ends the picked-up state before any callback runs, so they see the piece at its resting
    // size.
    Lower();
    engine::Vector3 start = Transform().Position();
    // Freeze reads these, and the last press may have begun elsewhere; a frozen axis would then
    // jump back there.
    _xPosition = start.x;
    _yPosition = start.y;
    _zPosition = start.z;
    engine::Vector3 position = PointerWorld(screen);
    Freeze(position);
    Transform().SetPosition(position);
    DropOn(*target);
    if (!self) return;
    if (IsReturnToOriginalPosition) Transform().SetPosition(start);
    // The tap did what the player meant; the miss detector must not count it.
    if (HintManager* hints = HintManager::Instance.Get()) hints->correctClicked = true;
}

}  // namespace game
