#include "engine/core/ObjectMemory.h"

#include <cstdint>
#include <new>
#include <vector>

#include "engine/core/Runtime.h"

namespace engine {

namespace {

constexpr size_t kGrain = 16;
constexpr size_t kLargest = 512;
constexpr size_t kClasses = kLargest / kGrain;
constexpr size_t kSlabBytes = 256 * 1024;

class Pool;

// In front of every block; 16 bytes, so blocks keep the heap's alignment.
struct alignas(16) Header {
    Pool* pool;  // null: the block came from the heap
    uint32_t klass;
};
static_assert(sizeof(Header) == 16);

struct FreeBlock {
    FreeBlock* next;
};

class Pool {
public:
    void* Allocate(size_t klass) {
        Header* h;
        if (FreeBlock* f = m_free[klass]) {
            m_free[klass] = f->next;
            h = reinterpret_cast<Header*>(f) - 1;
        } else {
            size_t bytes = sizeof(Header) + (klass + 1) * kGrain;
            if (m_left < bytes) NewSlab();
            h = reinterpret_cast<Header*>(m_next);
            m_next += bytes;
            m_left -= bytes;
            h->pool = this;
            h->klass = static_cast<uint32_t>(klass);
        }
        ++m_inUse;
        return h + 1;
    }
    void Release(Header* h) noexcept {
        auto* f = reinterpret_cast<FreeBlock*>(h + 1);
        f->next = m_free[h->klass];
        m_free[h->klass] = f;
        if (--m_inUse == 0 && m_retired) delete this;
    }
    // The runtime is ending: the slabs go now, or with the last block still out.
    void Retire() {
        m_retired = true;
        if (m_inUse == 0) delete this;
    }
    size_t InUse() const { return m_inUse; }

private:
    ~Pool() {
        for (void* slab : m_slabs) ::operator delete(slab);
    }
    void NewSlab() {
        m_slabs.push_back(::operator new(kSlabBytes));
        m_next = static_cast<unsigned char*>(m_slabs.back());
        m_left = kSlabBytes;
    }

    FreeBlock* m_free[kClasses] = {};
    std::vector<void*> m_slabs;
    unsigned char* m_next = nullptr;
    size_t m_left = 0;
    size_t m_inUse = 0;
    bool m_retired = false;
};

// The runtime's slot: hands the pool over to the last block when the runtime ends.
struct PoolSlot {
    Pool* pool = new Pool();
    PoolSlot() = default;
    PoolSlot(const PoolSlot&) = delete;
    PoolSlot& operator=(const PoolSlot&) = delete;
    ~PoolSlot() { pool->Retire(); }
};

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif

}  // namespace

void* ObjectMemory::Allocate(size_t size) {
    if (kPooled && size <= kLargest && size > 0 && Runtime::IsRunning())
        return Runtime::Get<PoolSlot>().pool->Allocate((size - 1) / kGrain);
    auto* h = static_cast<Header*>(::operator new(sizeof(Header) + size));
    h->pool = nullptr;
    h->klass = 0;
    return h + 1;
}

void ObjectMemory::Release(void* block) noexcept {
    if (!block) return;
    Header* h = static_cast<Header*>(block) - 1;
    if (h->pool)
        h->pool->Release(h);
    else
        ::operator delete(h);
}

bool ObjectMemory::IsPooled() {
    return kPooled;
}

size_t ObjectMemory::BlocksInUse() {
    PoolSlot* slot = Runtime::Find<PoolSlot>();
    return slot ? slot->pool->InUse() : 0;
}

}  // namespace engine
