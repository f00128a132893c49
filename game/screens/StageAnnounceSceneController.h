// The screen before every stage: "Stage {0}" slides in from the right, rests in the middle,
// slides out to the left, and then the stage is loaded by its scene-list index. The label's
// scene-data text is the pattern; {0} becomes the stage number.
#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "engine/reflect/TypeBuilderFwd.h"
#include "engine/ui/LayoutRect.h"
#include "engine/ui/TextLabel.h"

namespace game {

class StageAnnounceSceneController final : public engine::Behaviour {
public:
    static void Describe(engine::TypeBuilder<StageAnnounceSceneController>& type);

    engine::Ref<engine::TextLabel> stageText;
    float moveDuration = 0.5f;
    float centerWaitTime = 0.7f;
    float displayPosY = 0;
    engine::Ref<engine::LayoutRect> stageRect;

    // "{0}" in `pattern` replaced by `number` (every occurrence).
    static std::string FillNumber(const std::string& pattern, int number);

protected:
    void OnCreated() override;
    void OnFirstFrame() override;

private:
    engine::Sequence Announce(int stageIndex);
    // The screen's width in the label's units, so that the label starts and ends off screen
    // whatever the screen's size.
    float OffScreenDistance() const;

    std::string m_pattern;
};

}  // namespace game
