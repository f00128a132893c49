/*
 * Hands out runs of memory aligned to their own size, which must be a power of two. On Linux
 * outside Emscripten a run is cut from a larger mapping; elsewhere it comes from aligned operator
 * new. Reserve gives null on failure, and Release must get the same size again.
 */
#include "engine/platform/PageMemory.h"

#include <cstdint>
#include <new>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/mman.h>
#endif

namespace engine {

#if defined(__linux__) && !defined(__EMSCRIPTEN__)

void* PageMemory::Reserve(size_t bytes) noexcept {
    // Twice the size, then the unaligned ends handed back.
    size_t span = 2 * bytes;
    void* raw = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return nullptr;
    auto start = reinterpret_cast<uintptr_t>(raw);
    // Rounds up to a multiple of bytes: with bytes 0x200000, start 0x350000 becomes 0x400000, and
    // 0xB0000 in front and 0x150000 behind are unmapped.
    uintptr_t aligned = (start + bytes - 1) & ~uintptr_t{bytes - 1};
    if (aligned > start) munmap(raw, aligned - start);
    if (uintptr_t end = aligned + bytes; end < start + span)
        munmap(reinterpret_cast<void*>(end), start + span - end);
    void* run = reinterpret_cast<void*>(aligned);
#if defined(MADV_HUGEPAGE)
    // Advice only: without large pages the run works the same, with small ones.
    madvise(run, bytes, MADV_HUGEPAGE);
#endif
    return run;
}

void PageMemory::Release(void* run, size_t bytes) noexcept {
    if (run) munmap(run, bytes);
}

#else

void* PageMemory::Reserve(size_t bytes) noexcept {
    return ::operator new (bytes, std::align_val_t{bytes}, std::nothrow);
}

void PageMemory::Release(void* run, size_t bytes) noexcept {
    ::operator delete (run, std::align_val_t{bytes});
}

#endif

}  // namespace engine
