// Behaviour: a component with a lifecycle, per-frame calls, timed sequences and pointer
// notifications over its object's collider.
#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Sequence.h"

namespace engine {

class Behaviour : public Component {
public:
    ~Behaviour() override;

    // Starts a sequence owned by this behaviour; it runs at once up to its first wait.
    // Refused (empty handle, warning) while the object is inactive.
    SequenceHandle StartSequence(Sequence sequence);
    void StopSequence(SequenceHandle handle);
    void StopAllSequences();

    // Calls the registered method `method` (no argument) after `delay` scaled seconds.
    void CallLater(const std::string& method, float delay);
    void CancelCallLater(const std::string& method = {});  // empty: all

    bool HasStarted() const { return m_started; }

    // Primary press over this object's collider (front-most only), every frame while held,
    // and the release of that press. Called by the pointer router.
    virtual void OnPress() {}
    virtual void OnDragFrame() {}
    virtual void OnRelease() {}

protected:
    // Lifecycle, called by the world.
    virtual void OnCreated() {}
    virtual void OnEnabled() {}
    virtual void OnFirstFrame() {}
    virtual void OnFrame() {}
    virtual void OnLateFrame() {}
    virtual void OnDisabled() {}
    virtual void OnDestroyed() {}

private:
    friend class World;
    void OnEnabledChanged() final;

    bool m_created = false;
    bool m_live = false;  // OnEnabled ran and OnDisabled has not
    bool m_started = false;
    bool m_startQueued = false;
    size_t m_index = 0;  // in the world's behaviour list
};

}  // namespace engine
