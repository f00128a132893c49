// The tooltip bubble of a list panel: placed next to the tapped entry, hidden by a tap.
#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/input/PointerEvents.h"
#include "engine/reflect/TypeBuilderFwd.h"
#include "engine/ui/TextLabel.h"

namespace game {

class DialogToast final : public engine::Behaviour, public engine::PointerClickHandler {
public:
    static void Describe(engine::TypeBuilder<DialogToast>& type);

    engine::Ref<engine::TextLabel> dialogText;
    engine::Ref<engine::Transform> OriginalTransform;
    engine::Vector2 AnchorPosition;

    void Initialize(const std::string& dialog, engine::Transform& objTransform);
    // For scene data (the end of the appearance animation).
    void DisableAnimator();

    void OnPointerClick(engine::PointerEvent& event) override;

private:
    void KeepOnScreen();
};

}  // namespace game
