// ObjectMemory: where scene objects, components and their life tokens live. Blocks are cut one
// after another from large slabs and reused by size through free lists, so the objects of a scene
// sit together in the order they were made, and freeing one is a list push instead of a trip
// through the heap, whose merging of free neighbours touched every nearby object at scene teardown.
// The memory belongs to the runtime and goes with it, or with the last block still out when it
// ends. Used from the main thread, like the world and references; with no runtime, for sizes beyond
// the largest block and in sanitizer builds (which should see every object) blocks come from the
// heap.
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
};

// For what lives and dies with objects, such as their life tokens.
template <class T>
struct ObjectAllocator {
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
