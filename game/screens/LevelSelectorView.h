// The level list screen's own controls: its back button returns to the cover screen.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/TypeBuilderFwd.h"
#include "engine/ui/Button.h"

namespace game {

class LevelSelectorView final : public engine::Behaviour {
public:
    static void Describe(engine::TypeBuilder<LevelSelectorView>& type);

    engine::Ref<engine::Button> BackToTitleBtn;

protected:
    void OnFirstFrame() override;

private:
    void BackToTitleFunc();
};

}  // namespace game
