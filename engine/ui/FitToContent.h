// FitToContent: sizes its own LayoutRect to its content's preferred size: a layout group's
// children, else its text label's text. Each axis on its own.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/reflect/TypeBuilderFwd.h"

namespace engine {

class FitToContent final : public Behaviour {
public:
    static void Describe(TypeBuilder<FitToContent>& type);

    bool horizontalFit = false;
    bool verticalFit = true;

    void SetDirty();

private:
    void OnEnabled() override;
    void OnDisabled() override;
};

}  // namespace engine
