// ObjectMemory: where scene objects, components and their life tokens live. Blocks are cut one
// after another from large slabs and reused by size through free lists, so the objects of a scene
// sit together in the order they were made, and freeing one is a list append instead of a trip
// through the heap, whose merging of free neighbours touched every nearby object at scene teardown.
// Freed blocks are reused in the order they were freed: a scene torn down in creation order leaves
// its blocks for the next in the same order, so scene after scene is laid out front to back and
// read in one direction, which memory prefetching follows best. Past the first megabyte, slabs
// come from large pages when the platform gives them (SetRunSource), so a big scene is not
// slowed by address lookups.
// The memory belongs to the runtime and goes with it, or with the last block still out when it
// ends. Used from the main thread, like the world and references; with no runtime, for sizes beyond
// the largest block and in sanitizer builds (which should see every object) blocks come from the
// heap.
//
// A block starts 8 bytes past a 16-byte boundary, wherever it comes from: an object that keeps
// 8 bytes of its own in front of itself (see Object) sits at the heap's alignment.
#pragma once
#include <cstddef>

namespace engine {

class ObjectMemory {
public:
    static void* Allocate(size_t size);
    static void Release(void* block) noexcept;

    // Blocks out of the live runtime's slabs (zero without one).
    static size_t BlocksInUse();
    // False in sanitizer builds, where every block comes from the heap.
    static bool IsPooled();

    // Where a pool's slabs come from once it has outgrown its first few: runs of kRunBytes,
    // aligned to their size. The platform's, backed by large pages, is set at start-up
    // (InstallEngineSystems); without one, or when it has none to give, slabs come from the heap.
    static constexpr size_t kRunBytes = 2 * 1024 * 1024;
    struct RunSource {
        void* (*reserve)(size_t bytes) = nullptr;  // null when there is none
        void (*release)(void* run, size_t bytes) = nullptr;
    };
    static void SetRunSource(RunSource source);
};

// For what lives and dies with objects, such as their life tokens.
template <class T>
struct ObjectAllocator {
    static_assert(alignof(T) <= 8, "object memory blocks are 8-byte aligned");
    using value_type = T;
    ObjectAllocator() = default;
    template <class U>
    ObjectAllocator(const ObjectAllocator<U>&) {}
    T* allocate(size_t n) { return static_cast<T*>(ObjectMemory::Allocate(n * sizeof(T))); }
    void deallocate(T* p, size_t) noexcept { ObjectMemory::Release(p); }
    template <class U>
    bool operator==(const ObjectAllocator<U>&) const {
        return true;
    }
};

}  // namespace engine
