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

void InputBlockerManager::SetBlockerActive(bool isActive) {
    if (inputBlocker) inputBlocker->SetActive(isActive);
}

}  // namespace game
