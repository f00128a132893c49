// Every engine component type that scene data may name, and the engine's frame hooks.
#include "engine/Engine.h"
#include "engine/reflect/TypeRegistry.h"

namespace engine {

void RegisterEngineTypes(TypeRegistry& registry) {
    (void)registry;
    // -- input and physics --
    // -- render --
    // -- ui --
    // -- audio --
    // -- tween and animation --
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
    // -- scene loading hook --
}

}  // namespace engine
