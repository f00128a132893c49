#include "engine/core/Runtime.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/core/World.h"

namespace engine {

namespace {
[[noreturn]] void Fatal(const char* message) {
    std::fprintf(stderr, "engine::Runtime: %s\n", message);
    std::fflush(stderr);
    std::abort();
}

// Guards the live runtime's slot bookkeeping; recursive because a slot's constructor may
// make the slots it needs.
std::recursive_mutex g_slotMutex;
}  // namespace

Runtime::Runtime() {
    if (s_current) Fatal("a second runtime was created while one is alive");
    s_current = this;
}

Runtime::~Runtime() {
    // The world goes first: its objects' last callbacks and destructors still find every
    // other subsystem, whatever order the slots were made in.
    World* world = Find<World>();
    if (world) world->Clear();
    std::vector<uint32_t> ending;
    {
        std::lock_guard lock(g_slotMutex);
        ending.assign(m_order.rbegin(), m_order.rend());
        if (world) {
            std::erase(m_order, SlotId<World>());
            m_order.push_back(SlotId<World>());
        }
    }
    m_ending = true;
    // Not under the lock: a worker being waited for may still need a slot.
    for (uint32_t id : ending)
        if (m_slots[id].end) m_slots[id].end(m_slots[id].object);
    // A destructor that makes a new slot puts it at the end, so it goes next. The lock is
    // not held while a slot is destroyed: it may wait for a worker that still needs a slot.
    for (;;) {
        void* object = nullptr;
        FreeFn free = nullptr;
        {
            std::lock_guard lock(g_slotMutex);
            if (m_order.empty()) break;
            Slot& slot = m_slots[m_order.back()];
            m_order.pop_back();
            slot.cache->store(nullptr, std::memory_order_release);
            slot.destroyed = true;
            object = std::exchange(slot.object, nullptr);
            free = slot.free;
        }
        free(object);
    }
    s_current = nullptr;
}

uint32_t Runtime::NextSlotId() {
    static std::atomic<uint32_t> next{0};
    uint32_t id = next.fetch_add(1);
    if (id >= kMaxSlots) Fatal("more slot types than kMaxSlots");
    return id;
}

void Runtime::NoRuntime() {
    Fatal("engine state was used with no runtime alive (create an engine::Runtime first)");
}

void* Runtime::Create(uint32_t id, std::atomic<void*>& cache, MakeFn make, FreeFn free, EndFn end) {
    std::lock_guard lock(g_slotMutex);
    Slot& slot = m_slots[id];
    if (slot.object) return slot.object;  // made meanwhile, by another thread
    if (slot.destroyed) Fatal("a slot was used after the runtime destroyed it");
    if (slot.making) Fatal("a slot's constructor needs its own slot");
    slot.making = true;
    void* object = make();
    slot.making = false;
    slot.object = object;
    slot.cache = &cache;
    slot.free = free;
    slot.end = end;
    m_order.push_back(id);
    cache.store(object, std::memory_order_release);
    return object;
}

}  // namespace engine
