// Keeps its own UI element covering exactly the screen's safe area, following changes.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/reflect/TypeBuilderFwd.h"
#include "engine/ui/LayoutRect.h"

namespace game {

class SafeAreaController final : public engine::Behaviour {
public:
    static void Describe(engine::TypeBuilder<SafeAreaController>& type);

    void ApplySafeArea();

protected:
    void OnCreated() override;
    void OnFrame() override { ApplySafeArea(); }

private:
    engine::Ref<engine::LayoutRect> panel;
    engine::Rect lastSafeArea{0, 0, 0, 0};
};

}  // namespace game
