#include "engine/ui/UiKinds.h"

#include "engine/core/Component.h"

namespace engine {

// Kept on the component itself: a lookup is one load, and destroying a scene's UI leaves no
// table behind to search.
void UiKinds::Add(const Component* component, uint8_t kinds) {
    component->SetRoleBits(component->RoleBits() | kinds);
}

void UiKinds::Remove(const Component* component, uint8_t kinds) {
    component->SetRoleBits(component->RoleBits() & static_cast<uint8_t>(~kinds));
}

uint8_t UiKinds::Of(const Component* component) {
    return component->RoleBits();
}

}  // namespace engine
