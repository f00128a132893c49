// Shows an object briefly at a fixed rhythm, e.g. a closed-eyes overlay that makes a
// character blink.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Sequence.h"
#include "engine/reflect/TypeBuilderFwd.h"

namespace game {

class BlinkEyeFunction final : public engine::Behaviour {
public:
    static void Describe(engine::TypeBuilder<BlinkEyeFunction>& type);

    bool BlinkOnStart = true;
    bool LoopBlinkEye = true;
    float BlinkOnDuration = 1.5f;
    float BlinkOffDuration = 0.2f;
    engine::Ref<engine::SceneObject> TargetBlinkEyeObject;

protected:
    void OnFirstFrame() override;

private:
    void StartCountdown();
    engine::Sequence Blink();
};

}  // namespace game
