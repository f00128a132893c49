// CanvasGroup: alpha and input switches for a whole UI subtree. Nested groups multiply their
// alpha and AND their interactable and blocksRaycasts flags.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/reflect/TypeBuilderFwd.h"
#include "engine/ui/UiKinds.h"

namespace engine {

class SceneObject;

class CanvasGroup final : public Behaviour {
public:
    static void Describe(TypeBuilder<CanvasGroup>& type);

    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    // Cuts the chain: groups above this one no longer count.
    bool ignoreParentGroups = false;

    float Alpha() const { return alpha; }
    void SetAlpha(float a) { alpha = Clamp01(a); }
    bool IsInteractable() const { return interactable; }
    void SetInteractable(bool on) { interactable = on; }
    bool BlocksRaycasts() const { return blocksRaycasts; }
    void SetBlocksRaycasts(bool on) { blocksRaycasts = on; }

    // What the groups at and above object add up to (enabled groups on active objects).
    struct State {
        float alpha = 1;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    static State Inherited(const SceneObject& object);

private:
    UiKindMark<kUiCanvasGroup> m_kind{this};
};

}  // namespace engine
