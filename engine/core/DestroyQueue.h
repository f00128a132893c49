// DestroyQueue: destroys asked for with a delay, and the flush that carries them out at the
// end of the frame. Which objects go is decided after their callbacks, not before: a child
// that an OnDisabled moves to a live object lives on, nothing can be put under a dying
// object, and once OnDestroyed has begun the dying objects stay where they are. Scene
// teardown and World::Clear go through the same flush.
#pragma once
#include <functional>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

class Component;
class SceneObject;
class World;

class DestroyQueue {
public:
    void Add(SceneObject& object, double due);
    void Add(Component& component, double due);
    // End of frame: every destroy due at `now`, in the order asked, then those the callbacks
    // ask for meanwhile (a bounded number of rounds; the rest wait for the next frame).
    void FlushDue(World& world, double now);
    // Now: each of `objects` still alive and accepted by `stillWanted` at its turn (any,
    // without one), then the due destroys the callbacks ask for meanwhile.
    void Teardown(World& world, const std::vector<Ref<SceneObject>>& objects,
                  const std::function<bool(const SceneObject&)>& stillWanted = {});
    // Every object; objects that keep being created meanwhile are freed without callbacks
    // after a bounded number of rounds.
    void TeardownAll(World& world);
    void Clear();  // forgets every pending destroy
    bool IsFlushing() const { return m_flushing; }

private:
    struct Pending {
        Ref<SceneObject> object;
        Ref<Component> component;
        double due;
    };

    void RunRounds(World& world, double now, size_t from);
    void DestroyTree(World& world, SceneObject& root);
    void Collect(SceneObject& root, std::vector<SceneObject*>& tree,
                 std::vector<Ref<SceneObject>>& marked) const;
    bool ReviveMovedOut(World& world, const SceneObject& root,
                        const std::vector<Ref<SceneObject>>& marked) const;

    std::vector<Pending> m_pending;
    bool m_flushing = false;
};

}  // namespace engine
