// Every game type that scene data may name; an explicit list, kept in one place.
#include "game/GameTypes.h"

#include "engine/reflect/TypeRegistry.h"

namespace game {

void RegisterGameTypes(engine::TypeRegistry& registry) {
    (void)registry;
}

}  // namespace game
