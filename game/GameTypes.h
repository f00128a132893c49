#pragma once

namespace engine {
class TypeRegistry;
}

namespace game {
// Registers every game behaviour and record with the registry.
void RegisterGameTypes(engine::TypeRegistry& registry);
}  // namespace game
