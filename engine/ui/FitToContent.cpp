/*
 * Requests a new layout when the component is switched on or off.
 */
#include "engine/ui/FitToContent.h"

#include "engine/core/SceneObject.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/ui/UiLayout.h"

namespace engine {

void FitToContent::Describe(TypeBuilder<FitToContent>& type) {
    type.Field("horizontalFit", &FitToContent::horizontalFit);
    type.Field("verticalFit", &FitToContent::verticalFit);
}

void FitToContent::SetDirty() {
    // Requests made during a layout pass are dropped, so that the pass does not trigger another.
    if (!UiLayout::IsLayingOut()) UiLayout::MarkDirty(Owner());
}

void FitToContent::OnEnabled() {
    SetDirty();
}
void FitToContent::OnDisabled() {
    SetDirty();
}

}  // namespace engine
