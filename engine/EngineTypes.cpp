// Every engine component type that scene data may name, and the engine's frame hooks.
#include "engine/Engine.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Time.h"
#include "engine/render/AnimationController.h"
#include "engine/tween/Tween.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/Scenes.h"

namespace engine {

void RegisterEngineTypes(TypeRegistry& registry) {
    (void)registry;
    // -- input and physics --
    // -- render --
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
    // -- tween and animation hooks --
    engine.AddHook(FramePhase::Advance, [] { Tween::Advance(); });
    engine.AddHook(FramePhase::Advance, [] { AnimationController::AdvanceAll(); });
    engine.AddHook(FramePhase::Advance, [] { Mixer::Get().Advance(Time::UnscaledDelta()); });
    // -- scene loading hook --
    engine.AddHook(FramePhase::EndOfFrame, [] { Scenes::RunPendingLoad(); });
}

}  // namespace engine
