// Small actions for event lists: show, hide, animate, log, find the hidden object here.
#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/TypeBuilderFwd.h"

namespace game {

class ClickableFunction final : public engine::Behaviour {
public:
    static void Describe(engine::TypeBuilder<ClickableFunction>& type);

    void ToggleVisible(engine::Ref<engine::SceneObject> target);
    void DisableAnimator();
    void PlayAnimator(std::string name);
    void DebugText(std::string text);
    void SetVisible(bool visibility);
    void HitHiddenObj();
};

}  // namespace game
