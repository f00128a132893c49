// Marks a scene object that a hint may point at (the object of a hidden object).
#pragma once
#include "engine/core/Behaviour.h"

namespace game {

class HintManager;

class HintTarget final : public engine::Behaviour {
public:
    // FIXME: the press handling and the link to the choosing manager come with the hints.
};

}  // namespace game
