// A popup card that grows into place each time it is shown, so that opening a panel is seen
// as well as heard. Unscaled time: a panel opened while the game runs slow still pops.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/reflect/TypeBuilderFwd.h"
#include "engine/tween/Ease.h"

namespace game {

class PanelPopIn final : public engine::Behaviour {
public:
    static void Describe(engine::TypeBuilder<PanelPopIn>& type);

    float fromScale = 0.85f;
    float duration = 0.2f;
    engine::Ease ease = engine::Ease::OutBack;

protected:
    void OnEnabled() override;
};

}  // namespace game
