/*
 * Only describes the step to scene data, as two range-checked times and an event list; nothing
 * here does the waiting or invokes the list.
 */
#include "game/scene_objects/CustomTimedEvent.h"

#include "engine/reflect/FieldChecks.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/reflect/TypeRegistry.h"

namespace game {

void CustomTimedEvent::Describe(engine::TypeBuilder<CustomTimedEvent>& type) {
    type.Field("WaitTimer", &CustomTimedEvent::WaitTimer, engine::NumbersIn{-86400, 86400});
    type.Field("DelayTimer", &CustomTimedEvent::DelayTimer, engine::NumbersIn{-86400, 86400});
    type.Field("OnClickEventList", &CustomTimedEvent::OnClickEventList);
}

}  // namespace game
