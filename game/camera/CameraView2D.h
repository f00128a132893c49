// Pan and zoom of a 2D stage's orthographic main camera over the stage picture: drag with
// the primary pointer to pan, wheel or two-finger pinch to zoom, kept inside the picture.
// A stage may also show zoom buttons that step the size within the same limits.
#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/TypeBuilderFwd.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/storage/Assets.h"
#include "engine/ui/Button.h"

namespace game {

class CameraView2D final : public engine::Behaviour {
public:
    static void Describe(engine::TypeBuilder<CameraView2D>& type);

    // The live instance of the current scene; empty (or destroyed) otherwise.
    static CameraView2D* instance() { return s_instance.Get(); }
    // Pan and zoom of the instance on or off together; nothing without one.
    static void SetEnablePanAndZoom(bool value);

    engine::Ref<engine::SpriteRenderer> backgroundSprite;
    bool _enableZoom = false;
    float zoomMin = 2;
    float zoomMax = 5.4f;
    bool _enablePan = false;
    bool _infinitePan = false;
    bool setZoomFitOnStart = true;
    float zoomInFactor = 0.5f;

    // Zoom buttons: a stage switches them on; each press steps the size by ZoomButtonStep
    // world units within the zoom limits and plays "click".
    bool ShowZoomButtons = false;
    engine::Ref<engine::SceneObject> ZoomButtons;  // shown only with ShowZoomButtons
    engine::Ref<engine::Button> ZoomInButton;
    engine::Ref<engine::Button> ZoomOutButton;
    float ZoomButtonStep = 1;
    engine::Asset<engine::AudioClip> ZoomButtonClip;

    bool IsPanning = false;
    bool StopCameraFunc = false;

    void SetStopCameraFunc(bool stopCameraFunc) { StopCameraFunc = stopCameraFunc; }
    void SetZoomLimits(float min, float max);
    void ScaleOverflowCamera();
    // Pass a Ref's Get(): a missing or destroyed sprite gives the current size.
    float CalculateFitSizeToSprite(const engine::SpriteRenderer* sprite) const;
    // For the zoom buttons (and event lists): one step in or out.
    void ZoomInStep();
    void ZoomOutStep();

protected:
    void OnCreated() override;
    void OnFirstFrame() override;
    void OnFrame() override;
    void OnLateFrame() override;

private:
    void PanCamera();
    void ZoomCamera();
    void MobileTouchZoom();
    void Zoom(float increment);
    engine::Vector3 ClampCamera(engine::Vector3 target) const;
    void TakePress();
    void StepZoom(float increment);
    void UpdateZoomButtons();
    engine::Vector3 PointerWorld() const;

    static inline engine::Ref<CameraView2D> s_instance;

    engine::Ref<engine::Camera> _camera;
    engine::Vector3 _dragOrigin;
    int _lastScreenWidth = 0;
    int _lastScreenHeight = 0;
    bool _pressOnUi = false;  // the current press began over the UI
    // The current press is one the pan follows: it began off the UI with panning on.
    bool _pressTracked = false;
    engine::Vector2 _pressScreen;
    // The press has become a pan or a pinch, and its release is no tap.
    bool _pressTaken = false;
    engine::Vector3 _tracedPosition;  // the view last written to the trace
    float _tracedSize = -1;
};

}  // namespace game
