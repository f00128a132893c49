// Runs an event list after a wait, once or over and over, on its own timer.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/EventList.h"
#include "engine/core/Sequence.h"
#include "engine/reflect/TypeBuilderFwd.h"

namespace game {

class CoroutineFunction final : public engine::Behaviour {
public:
    static void Describe(engine::TypeBuilder<CoroutineFunction>& type);

    bool PlayCoroutineOnStart = false;
    bool LoopCoroutine = false;
    float Duration = 2;
    engine::EventList<> CoroutineEvent;

    // One more countdown, independent of any running one.
    void StartCountdown();

protected:
    void OnFirstFrame() override;

private:
    engine::Sequence Countdown();
};

}  // namespace game
