#include "game/scene_objects/DropRegion.h"

#include "engine/core/SceneObject.h"
#include "engine/input/PointerRouter.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/scene_objects/CurrentDragInfo.h"

namespace game {

void DropRegion::Describe(engine::TypeBuilder<DropRegion>& type) {
    type.Field("RegionName", &DropRegion::RegionName);
    type.Field("DropRegionEvent", &DropRegion::DropRegionEvent);
}

namespace {
// The innermost region on the chain of what the pointer is over now: with regions inside
// regions, leaving the inner one falls back to the outer one still under the pointer.
DropRegion* RegionUnderPointer() {
    for (engine::SceneObject* o = engine::PointerRouter::HoveredObject(); o;
         o = o->Transform().Parent() ? &o->Transform().Parent()->Owner() : nullptr)
        if (auto* region = o->GetComponent<DropRegion>(); region && region->IsActiveAndEnabled())
            return region;
    return nullptr;
}
}  // namespace

void DropRegion::OnPointerEnter(engine::PointerEvent&) {
    DropRegion* under = RegionUnderPointer();
    CurrentDragInfo::CurrentDropRegion = engine::Ref<DropRegion>(under ? under : this);
}

void DropRegion::OnPointerExit(engine::PointerEvent&) {
    if (CurrentDragInfo::CurrentDropRegion.Is(this))
        CurrentDragInfo::CurrentDropRegion = engine::Ref<DropRegion>(RegionUnderPointer());
}

// A region hidden under the pointer gets no exit; it must not stay the drop target.
void DropRegion::OnDisabled() {
    if (CurrentDragInfo::CurrentDropRegion.Is(this)) CurrentDragInfo::CurrentDropRegion.Reset();
}

}  // namespace game
