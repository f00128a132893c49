// Runtime: the engine's state for one run of the game (app/main.cpp creates it) or one test.
// Each subsystem keeps its state in a typed slot, made on first use and destroyed with the
// runtime, so nothing engine-level outlives it and the next runtime starts clean:
//
//   Time::State& S() { return Runtime::Get<Time::State>(); }
//
// At most one runtime is alive at a time. Teardown clears the world first, while every
// other subsystem still exists for OnDisabled/OnDestroyed; then calls OnRuntimeEnd() on
// the slots that have one (newest first: a slot with worker threads waits for them there,
// before anything they post to is gone); then ends the world and after it the other slots,
// in reverse order of creation.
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
    // Alive and not yet destroying its slots (the world has gone by then).
    static bool IsRunning() { return s_current && !s_current->m_ending; }

    // The live runtime's slot for T, default-constructed on first use (from any thread).
    // Hot paths (Time::Now) come here: once made, it is one load of a per-type copy of the
    // slot's address, which the runtime sets when it makes the slot and clears when it ends.
    template <class T>
    static T& Get() {
        if (void* p = s_cached<T>.load(std::memory_order_acquire)) [[likely]]
            return *static_cast<T*>(p);
        return MakeSlot<T>();
    }
    // T's slot when it was made, else null; never makes one.
    template <class T>
    static T* Find() {
        return static_cast<T*>(s_cached<T>.load(std::memory_order_acquire));
    }

    static constexpr uint32_t kMaxSlots = 128;

private:
    using MakeFn = void* (*)();
    using FreeFn = void (*)(void*);
    using EndFn = void (*)(void*);

    // Out of line, so the callers' fast path stays a load and a test.
    template <class T>
    [[gnu::noinline, gnu::cold]] static T& MakeSlot() {
        return *static_cast<T*>(
            Current().Create(SlotId<T>(), s_cached<T>, &Make<T>, &Free<T>, EndOf<T>()));
    }
    template <class T>
    static void* Make() {
        return new T();
    }
    template <class T>
    static void Free(void* p) {
        delete static_cast<T*>(p);
    }
    template <class T>
    static EndFn EndOf() {
        if constexpr (requires(T & t) { t.OnRuntimeEnd(); })
            return [](void* p) { static_cast<T*>(p)->OnRuntimeEnd(); };
        else
            return nullptr;
    }
    // Ids are per type, for the whole process; slots are per runtime.
    template <class T>
    static uint32_t SlotId() {
        static const uint32_t id = NextSlotId();
        return id;
    }
    static uint32_t NextSlotId();
    [[noreturn]] static void NoRuntime();
    void* Create(uint32_t id, std::atomic<void*>& cache, MakeFn make, FreeFn free, EndFn end);

    static inline Runtime* s_current = nullptr;
    // Null whenever the live runtime has no slot for T (or none is alive).
    template <class T>
    static inline std::atomic<void*> s_cached{nullptr};

    struct Slot {
        void* object = nullptr;
        std::atomic<void*>* cache = nullptr;
        FreeFn free = nullptr;
        EndFn end = nullptr;
        bool making = false;
        bool destroyed = false;
    };
    Slot m_slots[kMaxSlots];
    std::vector<uint32_t> m_order;  // creation order, each slot once it is complete
    bool m_ending = false;
};

}  // namespace engine
