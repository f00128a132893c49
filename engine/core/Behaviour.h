// Behaviour: a component with a lifecycle, per-frame calls, timed sequences and pointer
// notifications over its object's collider.
#pragma once
#include <cstdint>
#include <string>
#include <type_traits>

#include "engine/core/Component.h"
#include "engine/core/Sequence.h"

namespace engine {

class Behaviour : public Component {
public:
    Behaviour() { m_isBehaviour = true; }
    ~Behaviour() override;

    // The component as a behaviour, or null.
    static Behaviour* Of(Component* component) {
        return component && component->IsBehaviour() ? static_cast<Behaviour*>(component) : nullptr;
    }

    // Starts a sequence owned by this behaviour; it runs at once up to its first wait.
    // Refused (empty handle, warning) while the object is inactive.
    SequenceHandle StartSequence(Sequence sequence);
    void StopSequence(SequenceHandle handle);
    void StopAllSequences();

    // Calls the registered method `method` (no argument) after `delay` scaled seconds.
    void CallLater(const std::string& method, float delay);
    void CancelCallLater(const std::string& method = {});  // empty: all

    bool HasStarted() const { return m_started; }

    // The per-frame calls a behaviour type overrides. The world calls a behaviour each frame
    // only for those, so the many that keep the empty ones cost nothing per frame; one made
    // without its type known (NoteFrameCalls not called) gets both.
    enum FrameCalls : uint8_t { kOnFrame = 1, kOnLateFrame = 2 };
    template <class T>
    static constexpr uint8_t FrameCallsOf() {
        uint8_t calls = 0;
        // Not found as Behaviour's own (or not accessible from here): T or a base between
        // declares it.
        if constexpr (!requires { &T::OnFrame; })
            calls |= kOnFrame;
        else if constexpr (!std::is_same_v<decltype(&T::OnFrame), void (Behaviour::*)()>)
            calls |= kOnFrame;
        if constexpr (!requires { &T::OnLateFrame; })
            calls |= kOnLateFrame;
        else if constexpr (!std::is_same_v<decltype(&T::OnLateFrame), void (Behaviour::*)()>)
            calls |= kOnLateFrame;
        return calls;
    }
    // Before the behaviour joins an object.
    template <class T>
    static void NoteFrameCalls(T& behaviour) {
        static_cast<Behaviour&>(behaviour).m_frameCalls = FrameCallsOf<T>();
    }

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
    friend class Scheduler;
    void OnEnabledChanged() final;

    bool m_created = false;
    bool m_live = false;  // OnEnabled ran and OnDisabled has not
    bool m_started = false;
    bool m_startQueued = false;
    uint8_t m_frameCalls = kOnFrame | kOnLateFrame;
    size_t m_index = 0;       // in the world's behaviour list
    size_t m_frameIndex = 0;  // in the world's lists of OnFrame and OnLateFrame callers
    size_t m_lateIndex = 0;
    // Sequences the scheduler holds for this behaviour, swept or not: destroying one that has
    // none (most) need not look through every sequence.
    uint32_t m_sequenceCount = 0;
};

}  // namespace engine
