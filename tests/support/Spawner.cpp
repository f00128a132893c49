/*
 * Creates objects from inside the disable and destroy callbacks. The fields bound in Describe
 * choose which of these happen, so scene data sets up each situation, and with the default values
 * nothing is created.
 */
#include "Spawner.h"

#include "engine/core/World.h"
#include "engine/reflect/TypeRegistry.h"

void Spawner::Describe(engine::TypeBuilder<Spawner>& type) {
    type.Field("prefab", &Spawner::prefab);
    type.Field("createOnDisabled", &Spawner::createOnDisabled);
    type.Field("createOnDestroyed", &Spawner::createOnDestroyed);
    type.Field("spawnOnDestroyed", &Spawner::spawnOnDestroyed);
}

void Spawner::OnDisabled() {
    if (!createOnDisabled.empty()) engine::World::Get().CreateObject(createOnDisabled);
}

// Both settings can apply to one call; the named object is then created before the prefab is
// spawned.
void Spawner::OnDestroyed() {
    if (!createOnDestroyed.empty()) engine::World::Get().CreateObject(createOnDestroyed);
    if (spawnOnDestroyed) engine::Spawn(prefab);
}

void RegisterSpawner() {
    engine::TypeRegistry::Get().Add<Spawner>("TestSpawner");
}
