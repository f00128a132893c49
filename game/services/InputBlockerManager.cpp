#include "game/services/InputBlockerManager.h"

#include "engine/reflect/TypeBuilder.h"

namespace game {

void InputBlockerManager::Describe(engine::TypeBuilder<InputBlockerManager>& type) {
    type.Field("inputBlocker", &InputBlockerManager::inputBlocker);
    type.Method("SetBlockerActive", &InputBlockerManager::SetBlockerActive);
}

void InputBlockerManager::OnCreated() {
    Instance = engine::Ref<InputBlockerManager>(this);
    if (inputBlocker) inputBlocker->SetActive(false);
}

// The instance ends with its object, at the latest when the runtime does.
void InputBlockerManager::OnDestroyed() {
    if (Instance.Is(this)) Instance.Reset();
}

void InputBlockerManager::SetBlockerActive(bool isActive) {
    if (inputBlocker) inputBlocker->SetActive(isActive);
}

}  // namespace game
