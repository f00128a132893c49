// A named place in the picture that draggable pieces are dropped on. It records itself as
// the region under the pointer while the pointer is over it.
#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/EventList.h"
#include "engine/input/PointerEvents.h"
#include "engine/reflect/TypeBuilderFwd.h"

namespace game {

class DropRegion final : public engine::Behaviour,
                         public engine::PointerEnterHandler,
                         public engine::PointerExitHandler {
public:
    static void Describe(engine::TypeBuilder<DropRegion>& type);

    std::string RegionName;
    engine::EventList<> DropRegionEvent;  // a matching piece was dropped here

    void OnPointerEnter(engine::PointerEvent& event) override;
    void OnPointerExit(engine::PointerEvent& event) override;

protected:
    void OnDisabled() override;
};

}  // namespace game
