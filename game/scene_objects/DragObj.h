// Makes its scene object draggable with the pointer (optionally along some axes only) and,
// on release over the drop region it names, reports its hidden object as found. While it is
// dragged the stage cameras neither pan, zoom nor orbit.
//
// For players who cannot drag well a stage may switch on TapToPlaceOnRegion: a tap on the
// piece picks it up (it lifts and pulses), a tap on its region then places it there as a
// drop would, and a tap anywhere else in the picture puts it back down.
#pragma once
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/EventList.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collider2D.h"
#include "engine/reflect/TypeBuilderFwd.h"
#include "engine/render/Camera.h"
#include "engine/storage/Assets.h"

namespace game {

class DragObj;
class DropRegion;
class HiddenObj;

// The event lists of a draggable piece; their callbacks receive the piece.
using DragAndDropEvent3D = engine::EventList<engine::Ref<DragObj>>;

class DragObj final : public engine::Behaviour {
public:
    static void Describe(engine::TypeBuilder<DragObj>& type);

    std::string DropRegionName;
    bool HideWhenDropToRegion = true;
    bool EnableCollisionWhenDrag = false;
    bool IsThisRegionAsTarget = true;
    bool DragToRegionToFound = false;
    bool IsReturnToOriginalPosition = false;
    bool freezeX = false;
    bool freezeY = false;
    bool freezeZ = false;
    DragAndDropEvent3D onBeginDrag;
    DragAndDropEvent3D onDrag;
    DragAndDropEvent3D onDragToRegion;
    DragAndDropEvent3D onEndDrag;
    DragAndDropEvent3D onDropRegion;

    // Tap the piece, then tap its region: the same find as a drop, without dragging.
    bool TapToPlaceOnRegion = false;
    float PickedUpScale = 1.3f;  // the piece's size while picked up, times its own
    engine::Ref<engine::SceneObject> PickedUpHighlight;  // shown only while picked up
    engine::Asset<engine::AudioClip> PickUpClip;         // played on the effect "click"
    engine::Asset<engine::AudioClip> PutDownClip;        // played on the effect "close"

    HiddenObj* GetCurrentHiddenObj() const;
    bool IsDragging() const { return _dragging; }
    bool IsPickedUp() const { return _pickedUp; }
    // For event lists: puts a picked-up piece back down; nothing otherwise.
    void PutDown();

protected:
    void OnFirstFrame() override;
    void OnFrame() override;
    void OnDisabled() override;
    void OnPress() override;
    void OnDragFrame() override;
    void OnRelease() override;

private:
    engine::Vector3 PointerWorld(engine::Vector2 screen);
    void Freeze(engine::Vector3& position) const;
    bool Matches(const DropRegion* region) const;
    void DropOn(DropRegion& region);
    void SetCollisionDuringDrag(bool enabled);
    void EndDrag();
    void PickUp();
    void Lower();
    void PlaceOrPutDown(engine::Vector2 screen);

    engine::Ref<engine::Camera> _mainCamera;
    engine::Vector3 _mOffset;
    float _mZCoord = 0;
    float _xPosition = 0;
    float _yPosition = 0;
    float _zPosition = 0;
    engine::Ref<HiddenObj> _hiddenObj;
    engine::Ref<engine::Collider2D> _collider;
    engine::Ref<engine::Collider> _collider3D;  // on stages built as 3D scenes

    bool _dragging = false;  // from the press to the release
    engine::Vector2 _pressScreen;
    bool _pressIsTap = false;       // the press has not moved beyond a tap yet
    bool _pickedUpAtPress = false;  // the press began on the picked-up piece
    int64_t _pressFrame = -1;
    bool _pickedUp = false;
    engine::Vector3 _restScale{1, 1, 1};
    bool _tapArmed = false;  // a press elsewhere that may yet be the placing tap
    engine::Vector2 _tapScreen;
};

}  // namespace game
