#include "engine/core/ObjectMemory.h"

#include <cstdint>
#include <new>
#include <vector>

#include "engine/core/Runtime.h"

namespace engine {

namespace {

constexpr size_t kGrain = 16;
constexpr size_t kHeaderBytes = 8;
constexpr size_t kLargest = 512;
constexpr size_t kClasses = kLargest / kGrain;
// Slabs are aligned to their size, so a block finds its pool at the start of its slab and
// needs no pointer of its own.
constexpr size_t kSlabBytes = 256 * 1024;
// A pool's first slabs come from the heap one at a time, which is all a stage needs. Past
// them, slabs come eight at a time from the run source (large pages): a scene of thousands of
// objects then spans a few address-cache entries instead of thousands, which its load, frames
// and teardown would otherwise wait on.
constexpr size_t kHeapSlabs = 4;
constexpr size_t kRunBytes = ObjectMemory::kRunBytes;
static_assert(kRunBytes % kSlabBytes == 0);
constexpr uint32_t kFromHeap = ~uint32_t{0};

ObjectMemory::RunSource& Source() {
    static ObjectMemory::RunSource source;
    return source;
}

class Pool;

// In front of every block, which starts 8 bytes past a 16-byte boundary: what a caller puts in
// the block's first 8 bytes leaves the rest aligned like the heap's.
struct Header {
    uint32_t klass;  // kFromHeap: the block came from the heap
    uint32_t unused;
};
static_assert(sizeof(Header) == kHeaderBytes);

struct alignas(16) SlabHead {
    Pool* pool;
};

struct FreeBlock {
    FreeBlock* next;
};

// Bytes a block of the class takes, its header included; a multiple of 16.
constexpr size_t ClassBytes(size_t klass) {
    return (klass + 1) * kGrain;
}
constexpr size_t ClassOf(size_t size) {
    return (kHeaderBytes + size - 1) / kGrain;
}

class Pool {
public:
    void* Allocate(size_t klass) {
        Header* h;
        if (FreeBlock* f = m_free[klass]) {
            m_free[klass] = f->next;
            if (!f->next) m_last[klass] = nullptr;
            h = reinterpret_cast<Header*>(f) - 1;
        } else {
            size_t bytes = ClassBytes(klass);
            if (m_left < bytes) NewSlab();
            h = reinterpret_cast<Header*>(m_next);
            m_next += bytes;
            m_left -= bytes;
            h->klass = static_cast<uint32_t>(klass);
        }
        ++m_inUse;
        return h + 1;
    }
    void Release(Header* h) noexcept {
        auto* f = reinterpret_cast<FreeBlock*>(h + 1);
        f->next = nullptr;
        if (FreeBlock* last = m_last[h->klass])
            last->next = f;
        else
            m_free[h->klass] = f;
        m_last[h->klass] = f;
        if (--m_inUse == 0 && m_retired) delete this;
    }
    static Pool* Of(const Header* h) noexcept {
        auto slab = reinterpret_cast<uintptr_t>(h) & ~uintptr_t{kSlabBytes - 1};
        return reinterpret_cast<const SlabHead*>(slab)->pool;
    }
    // The runtime is ending: the slabs go now, or with the last block still out.
    void Retire() {
        m_retired = true;
        if (m_inUse == 0) delete this;
    }
    size_t InUse() const { return m_inUse; }

private:
    ~Pool() {
        for (void* slab : m_slabs) ::operator delete (slab, std::align_val_t{kSlabBytes});
        for (const Run& run : m_runs) run.release(run.start, kRunBytes);
    }
    void NewSlab() {
        if (m_runNext == m_runEnd && m_slabs.size() >= kHeapSlabs) TakeRun();
        void* slab;
        if (m_runNext < m_runEnd) {
            slab = m_runNext;
            m_runNext += kSlabBytes;
        } else {
            slab = ::operator new (kSlabBytes, std::align_val_t{kSlabBytes});
            m_slabs.push_back(slab);
        }
        new (slab) SlabHead{this};
        m_next = static_cast<unsigned char*>(slab) + sizeof(SlabHead);
        m_left = kSlabBytes - sizeof(SlabHead);
    }
    // The next kRunBytes / kSlabBytes slabs, when the run source has them to give.
    void TakeRun() {
        const ObjectMemory::RunSource& source = Source();
        if (!source.reserve || !source.release) return;
        void* run = source.reserve(kRunBytes);
        if (!run) return;
        m_runs.push_back({run, source.release});
        m_runNext = static_cast<unsigned char*>(run);
        m_runEnd = m_runNext + kRunBytes;
    }

    // Per class, oldest first: taken from the front, freed onto the back.
    FreeBlock* m_free[kClasses] = {};
    FreeBlock* m_last[kClasses] = {};
    std::vector<void*> m_slabs;  // from the heap
    struct Run {
        void* start;
        void (*release)(void*, size_t);
    };
    std::vector<Run> m_runs;             // from the run source, kRunBytes each
    unsigned char* m_runNext = nullptr;  // the next slab of the newest run, up to its end
    unsigned char* m_runEnd = nullptr;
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
    if (kPooled && size > 0 && ClassOf(size) < kClasses && Runtime::IsRunning())
        return Runtime::Get<PoolSlot>().pool->Allocate(ClassOf(size));
    // The heap's 16-byte alignment puts the block 8 past it, as in a slab.
    auto* h = static_cast<Header*>(::operator new(sizeof(Header) + size));
    h->klass = kFromHeap;
    return h + 1;
}

void ObjectMemory::Release(void* block) noexcept {
    if (!block) return;
    Header* h = static_cast<Header*>(block) - 1;
    if (h->klass == kFromHeap)
        ::operator delete(h);
    else
        Pool::Of(h)->Release(h);
}

void ObjectMemory::SetRunSource(RunSource source) {
    Source() = source;
}

bool ObjectMemory::IsPooled() {
    return kPooled;
}

size_t ObjectMemory::BlocksInUse() {
    PoolSlot* slot = Runtime::Find<PoolSlot>();
    return slot ? slot->pool->InUse() : 0;
}

}  // namespace engine
