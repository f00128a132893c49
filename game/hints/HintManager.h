// The run's single hint manager. Only the state that stage play reads and writes lives here
// so far; choosing targets, the spotlight and the counter come with the hints.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "game/hints/HintTarget.h"

namespace game {

class HintManager final : public engine::Behaviour {
public:
    // The single live manager; none until one is created.
    static inline engine::Ref<HintManager> Instance;

    // Set when a tap has just found a hidden object, so the miss detector skips that tap.
    bool correctClicked = false;
    engine::Ref<engine::SceneObject> hintOverlay;
    engine::Ref<HintTarget> currentTarget;

    bool isHintActive() const { return m_isHintActive; }

    // Ends the hint; safe to call at any time.
    void HideHint();

    // SetClickable on every hidden object of the shown scene objects.
    void SetAllHiddenObjsClickable(bool isEnabled);

private:
    bool m_isHintActive = false;
};

}  // namespace game
