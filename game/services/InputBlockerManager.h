// Shows or hides the scene's full-screen blocking element, so that no further tap reaches
// what lies behind it (the end of a stage, an end-of-stage button press).
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/TypeBuilderFwd.h"

namespace game {

class InputBlockerManager final : public engine::Behaviour {
public:
    static void Describe(engine::TypeBuilder<InputBlockerManager>& type);

    // The most recently created manager; destroyed once its scene is gone, so test it.
    static inline engine::Ref<InputBlockerManager> Instance;

    engine::Ref<engine::SceneObject> inputBlocker;

    void SetBlockerActive(bool isActive);

protected:
    void OnCreated() override;
    void OnDestroyed() override;
};

}  // namespace game
