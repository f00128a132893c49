// A language switch for a button: steps the display language forwards or backwards. In a
// scene opened without the title screen (a lab scene) it loads the settings store first.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/reflect/TypeBuilderFwd.h"

namespace game {

class LanguageStep final : public engine::Behaviour {
public:
    static void Describe(engine::TypeBuilder<LanguageStep>& type);

    void Next();
    void Previous();

protected:
    void OnCreated() override;
};

}  // namespace game
