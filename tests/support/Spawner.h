// Spawner: a test behaviour ("TestSpawner" in scene data) that creates objects from its own
// lifecycle callbacks, to probe what the engine does with objects made at awkward moments.
#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/scene/SceneTemplate.h"

class Spawner : public engine::Behaviour {
public:
    static void Describe(engine::TypeBuilder<Spawner>& type);

    engine::Asset<engine::SceneTemplate> prefab;
    // Object names created with World::CreateObject; empty for none.
    std::string createOnDisabled;
    std::string createOnDestroyed;
    bool spawnOnDestroyed = false;  // Spawn(prefab) as a root

protected:
    void OnDisabled() override;
    void OnDestroyed() override;
};

// Registers TestSpawner with the runtime's type registry.
void RegisterSpawner();
