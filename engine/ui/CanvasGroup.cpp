/*
 * Folds the canvas groups from an object up to the top of its hierarchy into one alpha and two
 * input flags, computed anew on each call.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/reflect/TypeBuilder.h"

namespace engine {

void CanvasGroup::Describe(TypeBuilder<CanvasGroup>& type) {
    type.Field("alpha", &CanvasGroup::alpha);
    type.Field("interactable", &CanvasGroup::interactable);
    type.Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
    type.Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

CanvasGroup::State CanvasGroup::Inherited(const SceneObject& object) {
    State s;
    for (const engine::Transform* t = &object.Transform(); t; t = t->Parent()) {
        bool stop = false;
        for (auto& c : t->Owner().Components()) {
            if (!(UiKinds::Of(c.get()) & kUiCanvasGroup)) continue;
            auto* g = static_cast<CanvasGroup*>(c.get());
            // A disabled group is skipped whole, its ignoreParentGroups included.
            if (!g->IsEnabled()) continue;
            // Clamped because the field can be set without SetAlpha; 0.5 inside 0.5 gives 0.25.
            s.alpha *= Clamp01(g->alpha);
            s.interactable = s.interactable && g->interactable;
            s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
            // Only noted here, so that the object's remaining groups still count.
            stop = stop || g->ignoreParentGroups;
        }
        if (stop) break;
    }
    return s;
}

}  // namespace engine
