// Runs a different event list on each successive tap, each after its own wait and followed
// by its own lock-out.
#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Sequence.h"
#include "engine/input/PointerEvents.h"
#include "engine/reflect/TypeBuilderFwd.h"
#include "game/scene_objects/CustomTimedEvent.h"

namespace game {

class MultipleClickEvent final : public engine::Behaviour, public engine::PointerClickHandler {
public:
    static void Describe(engine::TypeBuilder<MultipleClickEvent>& type);

    bool EnableClickLoop = true;
    std::vector<CustomTimedEvent> OnClickEventList;
    int CurrentClickCount = 0;
    bool EnableExecuteEvent = true;

    void Click();
    void ResetCount();

    void OnPointerClick(engine::PointerEvent& event) override;

private:
    engine::Sequence RunEntry(float wait);
    engine::Sequence Unlock(float delay);
};

}  // namespace game
