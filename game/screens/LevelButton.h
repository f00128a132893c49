// A button of the level list: opens its level's scene by name while the level is unlocked in
// the settings store's level flags.
#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/TypeBuilderFwd.h"
#include "engine/ui/Button.h"

namespace game {

class LevelButton final : public engine::Behaviour {
public:
    static void Describe(engine::TypeBuilder<LevelButton>& type);

    std::string LevelName;
    bool isActive = true;  // the scene-data value is the level's state until it has an entry

    // A level whose scene is not in the scene list stays unpressable even when unlocked: a
    // press could go nowhere.
    void SetLevelActive(bool value);

protected:
    void OnFirstFrame() override;

private:
    void OpenLevel();

    engine::Ref<engine::Button> button;
};

}  // namespace game
