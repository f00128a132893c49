// An event list for the end of an animation clip: the clip's event calls the start method.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/EventList.h"
#include "engine/reflect/TypeBuilderFwd.h"

namespace game {

class AfterAnimationFunction final : public engine::Behaviour {
public:
    static void Describe(engine::TypeBuilder<AfterAnimationFunction>& type);

    engine::EventList<> AfterAnimationEvent;

    void StartAfterAnimationEvent();
};

}  // namespace game
