// Every engine component type that scene data may name, and the engine's frame hooks.
#include "engine/Engine.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/PointerRouter.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/AnimationController.h"
#include "engine/render/BoxMesh.h"
#include "engine/render/Camera.h"
#include "engine/render/Curve.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/Scenes.h"

namespace engine {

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
    // -- audio --
    registry.Add<AudioSource>("AudioSource");
    // -- tween and animation --
    registry.Add<AnimationController>("AnimationController");
    // -- scene --
}

void InstallEngineSystems() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    RegisterEngineTypes(TypeRegistry::Get());
    [[maybe_unused]] Engine& engine = Engine::Get();
    // -- input and pointer routing hooks --
    engine.AddHook(FramePhase::Input, [] { Input::BeginFrame(); });
    engine.AddHook(FramePhase::Pointer, [] { PointerRouter::Route(); });
    // -- tween and animation hooks --
    engine.AddHook(FramePhase::Advance, [] { Tween::Advance(); });
    engine.AddHook(FramePhase::Advance, [] { AnimationController::AdvanceAll(); });
    engine.AddHook(FramePhase::Advance, [] { Mixer::Get().Advance(Time::UnscaledDelta()); });
    // -- scene loading hook --
    engine.AddHook(FramePhase::EndOfFrame, [] { Scenes::RunPendingLoad(); });
}

}  // namespace engine
