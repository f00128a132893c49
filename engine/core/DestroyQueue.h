// DestroyQueue: destroys asked for with a delay, and the flush that carries them out at the
// end of the frame. Which objects go is decided after their callbacks, not before: a child
// that an OnDisabled moves to a live object lives on, nothing can be put under a dying
// object, and once OnDestroyed has begun the dying objects stay where they are. Scene
// teardown and World::Clear go through the same flush.
#pragma once
#include <cstdint>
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
    // Now: each object of the world's places `slots` still alive and accepted by `stillWanted`
    // at its turn (any, without one), then the due destroys the callbacks ask for meanwhile.
    // By place rather than by reference: a place empties when its object is freed, and no
    // place is reused before the world compacts, which a teardown never does.
    void Teardown(World& world, const std::vector<size_t>& slots,
                  const std::function<bool(const SceneObject&)>& stillWanted = {});
    // Now: every object of the scene, in creation order, as Teardown takes them; one moved
    // out of the scene by another's callbacks has left it by its turn.
    void TeardownScene(World& world, int sceneId);
    // Every object; objects that keep being created meanwhile are freed without callbacks
    // after a bounded number of rounds.
    void TeardownAll(World& world);
    void Clear();  // forgets every pending destroy
    bool IsFlushing() const { return m_flushing; }
    // An object is about to change parents or scene: a teardown part-way through finding its
    // places lists the rest first, as they stand before the change.
    void BeforeHierarchyEdit(const World& world);

private:
    struct Pending {
        Ref<SceneObject> object;
        Ref<Component> component;
        double due;
    };

    // The places TeardownScene and TeardownAll go through: every object of a scene, or every
    // root, as the world stands when the teardown begins. Listing them all first would read
    // every object twice, and in a scene bigger than the cache the second read goes back to
    // memory; so the walk finds each place just before its turn. That gives the same list, as
    // long as nothing the test reads (a parent, a scene) changes before the walk gets there:
    // BeforeHierarchyEdit lists the rest before any such change.
    struct Scan {
        enum class Kind : uint8_t { Off, Roots, Scene };
        Kind kind = Kind::Off;
        int sceneId = 0;
        size_t next = 0;
        size_t end = 0;
        bool Lists(const SceneObject* object) const;
    };
    // Tears down each object of m_places, or of what `scan` finds, at its turn: the heart of
    // Teardown, TeardownScene and TeardownAll.
    void TeardownPlaces(World& world, Scan scan,
                        const std::function<bool(const SceneObject&)>& stillWanted);
    void RunRounds(World& world, double now, size_t from);
    void DestroyTree(World& world, SceneObject& root);
    void Collect(SceneObject& root);
    bool ReviveMovedOut(World& world, const SceneObject& root);

    std::vector<Pending> m_pending;
    bool m_flushing = false;
    // DestroyTree's working lists, kept between trees: a scene teardown runs one tree per root
    // and should not allocate for each. Nothing is freed while a tree is under way and trees
    // do not nest (the flush queues what callbacks ask for), so plain pointers are safe here.
    std::vector<SceneObject*> m_tree;    // the dying objects, parents first
    std::vector<SceneObject*> m_marked;  // every object marked dying so far
    std::vector<SceneObject*> m_stack;
    std::vector<SceneObject*> m_movedOut;
    // The places a teardown goes through, kept between teardowns: a list of every object
    // of a big scene, freed after each teardown, is a large free that makes the heap sweep up
    // every small block freed before it.
    std::vector<size_t> m_places;
    Scan m_scan;
};

}  // namespace engine
