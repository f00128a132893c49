// On the hint overlay: starts the run's spotlight animation each time the overlay shows. It
// waits for the late phase of that frame, so the hint has placed its circle first and the
// first frame drawn already shows the starting radius.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/reflect/TypeBuilderFwd.h"

namespace game {

class HintOverlayMask final : public engine::Behaviour {
public:
    static void Describe(engine::TypeBuilder<HintOverlayMask>& type);

    // For event lists: the hint manager's ShowHintMask, whichever scene created the manager.
    void ShowHintMask();

protected:
    void OnEnabled() override { m_pending = true; }
    void OnDisabled() override { m_pending = false; }
    void OnLateFrame() override;

private:
    bool m_pending = false;
};

}  // namespace game
