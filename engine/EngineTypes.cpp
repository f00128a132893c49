// Every engine component type that scene data may name, and the engine's frame hooks.
#include "engine/Engine.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Mixer.h"
#include "engine/core/ObjectMemory.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/PointerRouter.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/SphereCollider.h"
#include "engine/platform/PageMemory.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/AnimationController.h"
#include "engine/render/BoxMesh.h"
#include "engine/render/Camera.h"
#include "engine/render/Curve.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Scenes.h"
#include "engine/sdk/SdkOverlay.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ColumnLayout.h"
#include "engine/ui/FitToContent.h"
#include "engine/ui/GridLayout.h"
#include "engine/ui/LayoutRect.h"
#include "engine/ui/RowLayout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UiAnimationTracks.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/UiRaycaster.h"

namespace engine {

// The string is the name by which scene data refers to a type, so it has to stay the same even if
// the C++ class is renamed, or existing scenes no longer find it. A new engine component needs a
// line here before scenes can name it.
void RegisterEngineTypes(TypeRegistry& registry) {
    (void)registry;
    // -- input and physics --
    registry.Add<BoxCollider2D>("BoxCollider2D");
    registry.Add<CircleCollider2D>("CircleCollider2D");
    registry.Add<PolygonCollider2D>("PolygonCollider2D");
    registry.Add<BoxCollider>("BoxCollider");
    registry.Add<SphereCollider>("SphereCollider");
    // -- render --
    registry.Add<Camera>("Camera");
    registry.Add<SpriteRenderer>("SpriteRenderer");
    registry.Add<BoxMesh>("BoxMesh");
    registry.AddRecord<Keyframe>("Keyframe");
    registry.AddRecord<Curve>("Curve");
    // -- ui --
    registry.Add<Canvas>("Canvas");
    registry.Add<CanvasGroup>("CanvasGroup");
    registry.Add<LayoutRect>("LayoutRect");
    registry.Add<UIImage>("UIImage");
    registry.Add<TextLabel>("TextLabel");
    registry.Add<Button>("Button");
    registry.Add<Slider>("Slider");
    registry.Add<ScrollView>("ScrollView");
    registry.Add<RowLayout>("RowLayout");
    registry.Add<ColumnLayout>("ColumnLayout");
    registry.Add<GridLayout>("GridLayout");
    registry.Add<FitToContent>("FitToContent");
    registry.AddRecord<ColorBlock>("ColorBlock");
    registry.AddRecord<Padding>("Padding");
    // -- audio --
    registry.Add<AudioSource>("AudioSource");
    // -- tween and animation --
    registry.Add<AnimationController>("AnimationController");
    // -- scene --
}

namespace {
// Kept in a slot of the runtime and not in a static variable, so each new Runtime starts with done
// false and gets its own types and hooks.
struct Installed {
    bool done = false;
};
}  // namespace

void InstallEngineSystems() {
    bool& installed = Runtime::Get<Installed>().done;
    if (installed) return;
    // Set before the work starts, so a call made while installing would return at once and not add
    // the hooks twice.
    installed = true;
    // Big scenes' objects go on large pages.
    ObjectMemory::SetRunSource({&PageMemory::Reserve, &PageMemory::Release});
    RegisterEngineTypes(TypeRegistry::Get());
    // Engine runs the hooks of one phase in the order they were added, so the order of the calls
    // below matters within a phase; between phases, Step decides.
    [[maybe_unused]] Engine& engine = Engine::Get();
    // -- input and pointer routing hooks --
    engine.AddHook(FramePhase::Input, [] { Input::BeginFrame(); });
    // An advert or consent form on top takes the pointer before the game sees it.
    engine.AddHook(FramePhase::Input, [] { SdkOverlay::HandleInput(); });
    // The Pointer phase follows the whole Input phase, so routing sees this frame's input after
    // the overlay has had its turn with it.
    engine.AddHook(FramePhase::Pointer, [] { PointerRouter::Route(); });
    // -- ui hooks --
    PointerRouter::SetUiRaycaster([](Vector2 screen) { return UiRaycaster::Raycast(screen); });
    // Added before the hook for pending loads, so the check sees the scene that ran this frame and
    // not one that has just replaced it.
    engine.AddHook(FramePhase::EndOfFrame, [] { UiLayout::CheckLayoutGroups(); });
    InstallUiAnimationTracks();
    // -- tween and animation hooks --
    engine.AddHook(FramePhase::Advance, [] { Tween::Advance(); });
    // Comes after the tweens, so if a tween and an animation write the same value in one frame,
    // the animation's write is the later one.
    engine.AddHook(FramePhase::Advance, [] { AnimationController::AdvanceAll(); });
    // The unscaled delta keeps the mixer's progress independent of the game's time scale, so
    // slowing or stopping game time does not slow this step.
    engine.AddHook(FramePhase::Advance, [] { Mixer::Get().Advance(Time::UnscaledDelta()); });
    // -- scene loading hook --
    engine.AddHook(FramePhase::EndOfFrame, [] { Scenes::RunPendingLoad(); });
    // -- platform SDK stand-ins: their timers, and callbacks handed to the next frame --
    engine.AddHook(FramePhase::EndOfFrame, [] { SdkOverlay::Advance(); });
}

}  // namespace engine
