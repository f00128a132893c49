#include "game/scene_objects/MultipleClickEvent.h"

#include "engine/core/SceneObject.h"
#include "engine/reflect/FieldChecks.h"
#include "engine/reflect/TypeBuilder.h"

namespace game {

void MultipleClickEvent::Describe(engine::TypeBuilder<MultipleClickEvent>& type) {
    type.Field("EnableClickLoop", &MultipleClickEvent::EnableClickLoop);
    type.Field("OnClickEventList", &MultipleClickEvent::OnClickEventList);
    type.Field("CurrentClickCount", &MultipleClickEvent::CurrentClickCount,
               engine::NumbersIn{0, 1000000});
    type.Field("EnableExecuteEvent", &MultipleClickEvent::EnableExecuteEvent);
    type.Method("Click", &MultipleClickEvent::Click);
    type.Method("ResetCount", &MultipleClickEvent::ResetCount);
}

void MultipleClickEvent::OnPointerClick(engine::PointerEvent& event) {
    event.Use();
    Click();
}

void MultipleClickEvent::Click() {
    if (OnClickEventList.empty()) return;
    if (CurrentClickCount < 0 || CurrentClickCount >= static_cast<int>(OnClickEventList.size())) {
        if (!EnableClickLoop) return;
        CurrentClickCount = 0;
    }
    if (!EnableExecuteEvent) return;
    StartSequence(RunEntry(OnClickEventList[static_cast<size_t>(CurrentClickCount)].WaitTimer));
}

void MultipleClickEvent::ResetCount() {
    CurrentClickCount = 0;
}

engine::Sequence MultipleClickEvent::RunEntry(float wait) {
    co_await engine::WaitSeconds(wait);
    // A second tap during the wait may have advanced the count past the end meanwhile; the
    // loop rule of a tap applies instead of reading beyond the list.
    if (CurrentClickCount < 0 || CurrentClickCount >= static_cast<int>(OnClickEventList.size())) {
        if (!EnableClickLoop || OnClickEventList.empty()) co_return;
        CurrentClickCount = 0;
    }
    const CustomTimedEvent& entry = OnClickEventList[static_cast<size_t>(CurrentClickCount)];
    float delay = entry.DelayTimer;
    entry.OnClickEventList.Invoke();
    if (!Owner().IsActiveInHierarchy()) {
        // The list hid this object: no lock-out can run, so none starts and the tap counts.
        ++CurrentClickCount;
        co_return;
    }
    EnableExecuteEvent = false;
    StartSequence(Unlock(delay));
}

engine::Sequence MultipleClickEvent::Unlock(float delay) {
    co_await engine::WaitSeconds(delay);
    EnableExecuteEvent = true;
    ++CurrentClickCount;
}

}  // namespace game
