#include "engine/core/DestroyQueue.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace engine {

namespace {
// Destroys that callbacks ask for while destroying go in the same flush, for this many
// rounds: objects that destroy what they spawn cannot hold up a frame for ever.
constexpr int kMaxRounds = 8;

class FlushScope {
public:
    explicit FlushScope(bool& flag) : m_flag(flag) { m_flag = true; }
    ~FlushScope() { m_flag = false; }
    FlushScope(const FlushScope&) = delete;
    FlushScope& operator=(const FlushScope&) = delete;

private:
    bool& m_flag;
};

// Still below `root` through dying objects only; moved to a live object (or made a root),
// it is not.
bool StillUnder(const SceneObject& object, const SceneObject& root) {
    for (const SceneObject* o = &object;;) {
        if (o == &root) return true;
        if (!o->IsDestroying()) return false;
        Transform* parent = o->Transform().Parent();
        if (!parent) return false;
        o = &parent->Owner();
    }
}
}  // namespace

void DestroyQueue::Add(SceneObject& object, double due) {
    m_pending.push_back({Ref<SceneObject>(object), {}, due});
}

void DestroyQueue::Add(Component& component, double due) {
    m_pending.push_back({{}, Ref<Component>(component), due});
}

void DestroyQueue::Clear() {
    m_pending.clear();
}

void DestroyQueue::FlushDue(World& world, double now) {
    if (m_flushing) return;
    {
        FlushScope scope(m_flushing);
        RunRounds(world, now, 0);
    }
    world.Compact();
}

void DestroyQueue::Teardown(World& world, const std::vector<size_t>& slots,
                            const std::function<bool(const SceneObject&)>& stillWanted) {
    auto wanted = [&](size_t slot) -> SceneObject* {
        SceneObject* o = slot < world.m_objects.size() ? world.m_objects[slot].get() : nullptr;
        return o && !o->IsDestroying() && (!stillWanted || stillWanted(*o)) ? o : nullptr;
    };
    if (m_flushing) {
        // Asked for from a callback of the flush under way: its next round takes them.
        for (size_t slot : slots)
            if (SceneObject* o = wanted(slot)) Add(*o, Time::Now());
        return;
    }
    m_places = slots;
    TeardownPlaces(world, {}, stillWanted);
}

void DestroyQueue::TeardownScene(World& world, int sceneId) {
    auto inScene = [sceneId](const SceneObject& o) { return o.SceneId() == sceneId; };
    if (m_flushing) {
        // From a callback of a teardown that may be walking m_places.
        for (auto& o : world.m_objects)
            if (o && !o->IsDestroying() && inScene(*o)) Add(*o, Time::Now());
        return;
    }
    m_places.clear();
    TeardownPlaces(world, {Scan::Kind::Scene, sceneId, 0, world.m_objects.size()}, inScene);
}

void DestroyQueue::TeardownAll(World& world) {
    for (int round = 0; round < kMaxRounds && world.m_liveObjects > 0; ++round) {
        m_places.clear();
        TeardownPlaces(world, {Scan::Kind::Roots, 0, 0, world.m_objects.size()}, {});
    }
    if (world.m_liveObjects == 0) return;
    Log::Error(std::to_string(world.m_liveObjects) +
               " objects were still being created as others went; freed without callbacks");
    FlushScope scope(m_flushing);
    for (auto& o : world.m_objects)
        if (o) o->m_destroyStage = SceneObject::DestroyStage::Final;
    for (auto& o : world.m_objects)
        if (o) world.Free(*o);
    world.m_scheduler.SweepOrphans();
}

// Whether the list taken when the teardown began has this object. Nothing is dying then (a
// teardown that begins inside a flush queues instead), so dying is left to the turn's test.
bool DestroyQueue::Scan::Lists(const SceneObject* object) const {
    if (!object) return false;
    return kind == Kind::Roots ? !object->Transform().Parent() : object->SceneId() == sceneId;
}

void DestroyQueue::BeforeHierarchyEdit(const World& world) {
    if (m_scan.kind == Scan::Kind::Off) return;
    for (size_t i = m_scan.next; i < m_scan.end; ++i)
        if (m_scan.Lists(world.m_objects[i].get())) m_places.push_back(i);
    m_scan.kind = Scan::Kind::Off;
}

void DestroyQueue::TeardownPlaces(World& world, Scan scan,
                                  const std::function<bool(const SceneObject&)>& stillWanted) {
    FlushScope scope(m_flushing);
    size_t from = m_pending.size();
    m_scan = scan;
    // The places the scan finds (or all the rest, once an edit made it list them) in slot
    // order; objects made meanwhile lie beyond the scan's end, as they lay beyond the list.
    // Without a scan, the places listed already.
    for (size_t listed = 0;;) {
        size_t slot;
        if (m_scan.kind != Scan::Kind::Off) {
            if (m_scan.next == m_scan.end) {
                m_scan.kind = Scan::Kind::Off;
                continue;
            }
            slot = m_scan.next++;
            if (!m_scan.Lists(world.m_objects[slot].get())) continue;
        } else if (listed < m_places.size()) {
            slot = m_places[listed++];
        } else {
            break;
        }
        SceneObject* o = slot < world.m_objects.size() ? world.m_objects[slot].get() : nullptr;
        if (o && !o->IsDestroying() && (!stillWanted || stillWanted(*o))) DestroyTree(world, *o);
    }
    RunRounds(world, Time::Now(), from);
    // No compaction: a teardown may run inside a frame phase that walks the world's lists.
}

void DestroyQueue::RunRounds(World& world, double now, size_t from) {
    for (int round = 0; round < kMaxRounds; ++round) {
        std::vector<Pending> due;
        size_t kept = from;
        for (size_t i = from; i < m_pending.size(); ++i) {
            Pending& p = m_pending[i];
            if (!p.object && !p.component) continue;  // its target is gone already
            if (Scheduler::Reached(now, p.due))
                due.push_back(std::move(p));
            else if (kept++ != i)
                m_pending[kept - 1] = std::move(p);
        }
        m_pending.erase(m_pending.begin() + static_cast<std::ptrdiff_t>(kept), m_pending.end());
        if (due.empty()) return;
        for (auto& p : due) {
            if (p.object) {
                if (!p.object->IsDestroying()) DestroyTree(world, *p.object);
            } else if (p.component) {
                world.DestroyComponentNow(*p.component);
            }
        }
    }
}

void DestroyQueue::DestroyTree(World& world, SceneObject& root) {
    // Nothing is freed before the end of this function (teardowns asked for meanwhile are
    // queued), so the raw pointers below stay valid.
    std::vector<SceneObject*>& tree = m_tree;
    m_marked.clear();
    // OnDisabled, parents first, until the dying set stops changing: a callback may move a
    // child out to a live object, which then lives on and skips its own OnDisabled if it
    // has not had it yet. The set cannot grow: nothing can be put under a dying object.
    for (bool changed = true; changed;) {
        Collect(root);
        changed = ReviveMovedOut(world, root);
        for (SceneObject* o : tree) {
            if (o->m_destroyStage != SceneObject::DestroyStage::Marked || !StillUnder(*o, root))
                continue;
            o->m_destroyStage = SceneObject::DestroyStage::Disabled;
            world.DisableBehaviours(*o);
            changed = true;
        }
    }
    // The set is final: from OnDestroyed on, nothing moves out of it.
    for (SceneObject* o : tree) o->m_destroyStage = SceneObject::DestroyStage::Final;
    for (SceneObject* o : tree) world.RunOnDestroyed(*o);
    for (SceneObject* o : tree) {
        Transform* parent = o->Transform().Parent();
        if (parent && !parent->Owner().IsDestroying()) world.Detach(*o);
    }
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) world.Free(**it);  // children first
    tree.clear();
    m_marked.clear();
    world.m_scheduler.Sweep();
}

void DestroyQueue::Collect(SceneObject& root) {
    m_tree.clear();
    m_stack.assign(1, &root);
    while (!m_stack.empty()) {
        SceneObject* o = m_stack.back();
        m_stack.pop_back();
        if (o->m_destroyStage == SceneObject::DestroyStage::None) {
            o->m_destroyStage = SceneObject::DestroyStage::Marked;
            m_marked.push_back(o);
        }
        m_tree.push_back(o);
        auto& children = o->Transform().Children();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            m_stack.push_back(&(*it)->Owner());
    }
}

bool DestroyQueue::ReviveMovedOut(World& world, const SceneObject& root) {
    m_movedOut.clear();
    for (SceneObject* o : m_marked)
        if (o->m_destroyStage != SceneObject::DestroyStage::None && !StillUnder(*o, root))
            m_movedOut.push_back(o);
    if (m_movedOut.empty()) return false;
    for (SceneObject* o : m_movedOut) o->m_destroyStage = SceneObject::DestroyStage::None;
    // A revived object stays on the marked list unmarked: the test above passes it by, and a
    // later Collect that finds it under the root again marks it afresh (and lists it again).
    for (size_t i = 0; i < m_movedOut.size(); ++i) world.Revive(*m_movedOut[i]);
    return true;
}

}  // namespace engine
