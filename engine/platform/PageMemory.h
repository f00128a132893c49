// Memory straight from the system in runs aligned to their size: the object memory's source of
// slabs for big scenes (ObjectMemory::SetRunSource). Where the system can back a run with large
// pages (Linux), it is asked to: a 2 MB page takes one entry of the processor's address cache where
// 4 KB pages take 512, so walking a scene of thousands of objects does not stall on address
// lookups. Elsewhere (a browser build) a run is plain aligned heap memory.
#pragma once
#include <cstddef>

namespace engine {

class PageMemory {
public:
    // `bytes` bytes aligned to `bytes`, a power of two; null when the system has none to give.
    static void* Reserve(size_t bytes) noexcept;
    // A run from Reserve, of the same size.
    static void Release(void* run, size_t bytes) noexcept;
};

}  // namespace engine
