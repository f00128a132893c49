// The tutorial popup's animation: a finger moves onto a target, taps it (shrinks and grows
// back), the target goes and a result text comes. It plays once from the start each time
// the popup is shown; hiding the popup stops it where it is.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Sequence.h"
#include "engine/reflect/TypeBuilderFwd.h"
#include "engine/ui/LayoutRect.h"

namespace game {

class FingerTutorialController final : public engine::Behaviour {
public:
    static void Describe(engine::TypeBuilder<FingerTutorialController>& type);

    engine::Ref<engine::LayoutRect> fingerRect;
    engine::Vector2 startPos;
    engine::Vector2 endPos;
    float waitBeforeMove = 1;
    float moveDuration = 1;
    float waitBeforeTapScale = 0.3f;
    float tapScale = 0.7f;
    float tapDuration = 0.1f;
    float waitAfterTap = 0.5f;
    float waitBeforeTextShow = 0.5f;
    engine::Ref<engine::SceneObject> targetImage;
    engine::Ref<engine::SceneObject> resultText;

protected:
    void OnEnabled() override;

private:
    engine::Sequence PlayTutorial();
    engine::Sequence ScaleFinger(engine::Vector3 from, engine::Vector3 to);
};

}  // namespace game
