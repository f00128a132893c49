// Marks a scene object that a hint may point at (the object of a hidden object, which carries
// the 2D collider). A press on it ends the hint of the manager that chose it.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/TypeBuilderFwd.h"

namespace game {

class HintManager;

class HintTarget final : public engine::Behaviour {
public:
    static void Describe(engine::TypeBuilder<HintTarget>& type);

    void SetHintManager(HintManager* manager);

protected:
    void OnPress() override;

private:
    engine::Ref<HintManager> hintManager;
};

}  // namespace game
