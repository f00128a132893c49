#include "game/scene_objects/DropRegion.h"

#include "engine/reflect/TypeRegistry.h"
#include "game/scene_objects/CurrentDragInfo.h"

namespace game {

void DropRegion::Describe(engine::TypeBuilder<DropRegion>& type) {
    type.Field("RegionName", &DropRegion::RegionName);
    type.Field("DropRegionEvent", &DropRegion::DropRegionEvent);
}

void DropRegion::OnPointerEnter(engine::PointerEvent&) {
    CurrentDragInfo::CurrentDropRegion = engine::Ref<DropRegion>(this);
}

// Only the region's own record: leaving an inner region while still over the outer one
// must not forget the outer one.
void DropRegion::OnPointerExit(engine::PointerEvent&) {
    if (CurrentDragInfo::CurrentDropRegion.Is(this)) CurrentDragInfo::CurrentDropRegion.Reset();
}

// A region hidden under the pointer gets no exit; it must not stay the drop target.
void DropRegion::OnDisabled() {
    if (CurrentDragInfo::CurrentDropRegion.Is(this)) CurrentDragInfo::CurrentDropRegion.Reset();
}

}  // namespace game
