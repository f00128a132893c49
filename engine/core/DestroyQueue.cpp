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

void DestroyQueue::Teardown(World& world, const std::vector<Ref<SceneObject>>& objects,
                            const std::function<bool(const SceneObject&)>& stillWanted) {
    auto wanted = [&](const Ref<SceneObject>& o) {
        return o && !o->IsDestroying() && (!stillWanted || stillWanted(*o));
    };
    if (m_flushing) {
        // Asked for from a callback of the flush under way: its next round takes them.
        for (auto& o : objects)
            if (wanted(o)) Add(*o, Time::Now());
        return;
    }
    FlushScope scope(m_flushing);
    size_t from = m_pending.size();
    for (auto& o : objects)
        if (wanted(o)) DestroyTree(world, *o);
    RunRounds(world, Time::Now(), from);
    // No compaction: a teardown may run inside a frame phase that walks the world's lists.
}

void DestroyQueue::TeardownAll(World& world) {
    for (int round = 0; round < kMaxRounds && world.m_liveObjects > 0; ++round) {
        std::vector<Ref<SceneObject>> roots;
        for (auto& o : world.m_objects)
            if (o && !o->IsDestroying() && !o->Transform().Parent()) roots.emplace_back(*o);
        Teardown(world, roots);
    }
    if (world.m_liveObjects == 0) return;
    Log::Error(std::to_string(world.m_liveObjects) +
               " objects were still being created as others went; freed without callbacks");
    FlushScope scope(m_flushing);
    for (auto& o : world.m_objects)
        if (o) o->m_destroyStage = SceneObject::DestroyStage::Final;
    for (auto& o : world.m_objects)
        if (o) world.Free(*o);
    world.m_scheduler.Sweep();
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
    std::vector<SceneObject*> tree;        // the dying objects, parents first
    std::vector<Ref<SceneObject>> marked;  // every object marked dying so far
    // OnDisabled, parents first, until the dying set stops changing: a callback may move a
    // child out to a live object, which then lives on and skips its own OnDisabled if it
    // has not had it yet. The set cannot grow: nothing can be put under a dying object.
    for (bool changed = true; changed;) {
        Collect(root, tree, marked);
        changed = ReviveMovedOut(world, root, marked);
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
    world.m_scheduler.Sweep();
}

void DestroyQueue::Collect(SceneObject& root, std::vector<SceneObject*>& tree,
                           std::vector<Ref<SceneObject>>& marked) const {
    tree.clear();
    std::vector<SceneObject*> stack{&root};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        if (o->m_destroyStage == SceneObject::DestroyStage::None) {
            o->m_destroyStage = SceneObject::DestroyStage::Marked;
            marked.emplace_back(*o);
        }
        tree.push_back(o);
        auto& children = o->Transform().Children();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back(&(*it)->Owner());
    }
}

bool DestroyQueue::ReviveMovedOut(World& world, const SceneObject& root,
                                  const std::vector<Ref<SceneObject>>& marked) const {
    std::vector<Ref<SceneObject>> movedOut;
    for (auto& o : marked)
        if (o && o->m_destroyStage != SceneObject::DestroyStage::None && !StillUnder(*o, root))
            movedOut.push_back(o);
    if (movedOut.empty()) return false;
    for (auto& o : movedOut) o->m_destroyStage = SceneObject::DestroyStage::None;
    for (auto& o : movedOut)
        if (o) world.Revive(*o);
    return true;
}

}  // namespace engine
