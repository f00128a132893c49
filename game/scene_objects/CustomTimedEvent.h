// One step of a multi-tap object: a wait before its event list, a lock-out after it.
#pragma once
#include "engine/core/EventList.h"
#include "engine/reflect/TypeBuilderFwd.h"

namespace game {

struct CustomTimedEvent {
    static void Describe(engine::TypeBuilder<CustomTimedEvent>& type);

    float WaitTimer = 0;
    float DelayTimer = 0;
    engine::EventList<> OnClickEventList;
};

}  // namespace game
