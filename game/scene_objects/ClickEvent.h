// Runs an event list when its object is tapped, through its collider or a UI click.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/EventList.h"
#include "engine/input/PointerEvents.h"
#include "engine/reflect/TypeBuilderFwd.h"

namespace game {

class ClickEvent final : public engine::Behaviour, public engine::PointerClickHandler {
public:
    static void Describe(engine::TypeBuilder<ClickEvent>& type);

    engine::EventList<> OnClickEvent;

    void OnPointerClick(engine::PointerEvent& event) override;

protected:
    void OnPress() override;

private:
    // A tap over the collider also ends in a click of the same press; it counts once.
    bool _pressTaken = false;
};

}  // namespace game
