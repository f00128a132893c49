// Runtime: the engine's state for one run of the game (app/main.cpp creates it) or one test.
// Each subsystem keeps its state in a typed slot, made on first use and destroyed with the
// runtime, so nothing engine-level outlives it and the next runtime starts clean:
//
//   Time::State& S() { return Runtime::Current().Get<Time::State>(); }
//
// At most one runtime is alive at a time. Teardown clears the world first, while every
// other subsystem still exists for OnDisabled/OnDestroyed, then destroys the slots in
// reverse order of creation.
#pragma once
#include <atomic>
#include <cstdint>
#include <vector>

namespace engine {

class Runtime {
public:
    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The live runtime; a use without one is a programming error and aborts.
    static Runtime& Current() {
        if (!s_current) [[unlikely]]
            NoRuntime();
        return *s_current;
    }
    static bool Exists() { return s_current != nullptr; }

    // T's slot, default-constructed on first use (from any thread).
    template <class T>
    T& Get() {
        const uint32_t id = SlotId<T>();
        if (void* p = m_slots[id].load(std::memory_order_acquire)) [[likely]]
            return *static_cast<T*>(p);
        return *static_cast<T*>(Create(id, &Make<T>, &Free<T>));
    }
    // T's slot when it was made, else null; never makes one.
    template <class T>
    T* Find() const {
        return static_cast<T*>(m_slots[SlotId<T>()].load(std::memory_order_acquire));
    }

    static constexpr uint32_t kMaxSlots = 128;

private:
    using MakeFn = void* (*)();
    using FreeFn = void (*)(void*);

    template <class T>
    static void* Make() {
        return new T();
    }
    template <class T>
    static void Free(void* p) {
        delete static_cast<T*>(p);
    }
    // Ids are per type, for the whole process; slots are per runtime.
    template <class T>
    static uint32_t SlotId() {
        static const uint32_t id = NextSlotId();
        return id;
    }
    static uint32_t NextSlotId();
    [[noreturn]] static void NoRuntime();
    void* Create(uint32_t id, MakeFn make, FreeFn free);

    static inline Runtime* s_current = nullptr;

    std::atomic<void*> m_slots[kMaxSlots] = {};
    FreeFn m_free[kMaxSlots] = {};
    std::vector<uint32_t> m_order;  // creation order, each slot once it is complete
    bool m_destroyed[kMaxSlots] = {};
    bool m_making[kMaxSlots] = {};
};

}  // namespace engine
