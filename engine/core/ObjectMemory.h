// ObjectMemory: where scene objects and components live. Blocks are cut one after another from
// large slabs and reused by size through free lists, so the objects of a scene sit together in
// the order they were made, and freeing one is a list push instead of a trip through the
// heap, whose merging of free neighbours touched every nearby object at scene teardown. The
// memory belongs to the runtime and goes with it, or with the last block still out when it
// ends. Used from the main thread, like the world; with no runtime, for sizes beyond the
// largest block and in sanitizer builds (which should see every object) blocks come from the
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

}  // namespace engine
