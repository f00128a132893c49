#include "engine/core/World.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

World& World::Get() {
    static World world;
    return world;
}

// ---- creation -------------------------------------------------------------------

SceneObject& World::CreateUnbuilt(std::string name, int sceneId) {
    auto object = std::unique_ptr<SceneObject>(new SceneObject(std::move(name)));
    SceneObject& ref = *object;
    ref.m_creationIndex = ++m_nextCreationIndex;
    ref.m_sceneId = sceneId;
    ref.m_slot = m_objects.size();
    m_objects.push_back(std::move(object));
    ++m_liveObjects;
    return ref;
}

SceneObject& World::CreateObject(std::string name, engine::Transform* parent) {
    int scene = parent ? parent->Owner().SceneId() : m_currentSceneId;
    SceneObject& object = CreateUnbuilt(std::move(name), scene);
    if (parent) object.Transform().SetParent(parent, false);
    Build(object);
    return object;
}

void World::Build(SceneObject& root) {
    std::vector<SceneObject*> order;
    std::vector<SceneObject*> stack{&root};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        order.push_back(o);
        auto& children = o->Transform().Children();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back(&(*it)->Owner());
    }
    Build(order);
}

void World::Build(const std::vector<SceneObject*>& objects) {
    for (SceneObject* o : objects) o->m_built = true;
    // Activity depends on the parent chain; every parent is either built now or before.
    for (SceneObject* o : objects) {
        bool active = o->m_activeSelf;
        for (auto* p = o->Transform().Parent(); p && active; p = p->Parent())
            active = p->Owner().m_activeSelf;
        o->m_activeInHierarchy = active;
    }
    std::vector<Ref<SceneObject>> refs(objects.begin(), objects.end());
    for (auto& ref : refs)
        if (ref && ref->m_activeInHierarchy && !ref->m_destroying) Activate(*ref);
}

void World::OnComponentAdded(SceneObject& object, Component& component) {
    auto* b = dynamic_cast<Behaviour*>(&component);
    if (!b) return;
    b->m_index = m_behaviours.size();
    m_behaviours.push_back(b);
    if (!object.m_built || !object.m_activeInHierarchy || object.m_destroying) return;
    Ref<Behaviour> ref(b);
    b->m_created = true;
    b->OnCreated();
    if (ref && ref->IsEnabled() && ref->Owner().m_activeInHierarchy && !ref->m_live) {
        ref->m_live = true;
        ref->OnEnabled();
        if (ref) StartBehaviour(*ref);
    }
}

// ---- activity -----------------------------------------------------------------------

void World::Activate(SceneObject& object) {
    Ref<SceneObject> self(object);
    for (size_t i = 0; i < object.m_components.size(); ++i) {
        if (!self || !object.m_activeInHierarchy || object.m_destroying) return;
        auto* b = dynamic_cast<Behaviour*>(object.m_components[i].get());
        if (!b) continue;
        Ref<Behaviour> ref(b);
        if (!b->m_created) {
            b->m_created = true;
            b->OnCreated();
        }
        if (!ref || !self || !object.m_activeInHierarchy) return;
        if (b->IsEnabled() && !b->m_live) {
            b->m_live = true;
            b->OnEnabled();
            if (ref) StartBehaviour(*b);
        }
    }
}

void World::Deactivate(SceneObject& object) {
    Ref<SceneObject> self(object);
    for (size_t i = 0; i < object.m_components.size(); ++i) {
        if (!self) return;
        auto* b = dynamic_cast<Behaviour*>(object.m_components[i].get());
        if (!b) continue;
        m_scheduler.Cancel(*b);
        if (b->m_live) {
            b->m_live = false;
            b->OnDisabled();
        }
    }
    m_scheduler.Sweep();
}

void World::CollectChanged(SceneObject& object, bool parentActive, std::vector<SceneObject*>& out) {
    bool active = object.m_activeSelf && parentActive;
    if (active == object.m_activeInHierarchy) return;
    object.m_activeInHierarchy = active;
    out.push_back(&object);
    for (auto* child : object.Transform().Children()) CollectChanged(child->Owner(), active, out);
}

void World::OnActiveChanged(SceneObject& object) {
    auto* parent = object.Transform().Parent();
    bool parentActive = parent ? parent->Owner().m_activeInHierarchy : true;
    std::vector<SceneObject*> changed;
    CollectChanged(object, parentActive, changed);
    std::vector<Ref<SceneObject>> refs(changed.begin(), changed.end());
    for (size_t i = 0; i < refs.size(); ++i) {
        if (!refs[i] || refs[i]->m_destroying) continue;
        SceneObject& o = *refs[i];
        // A callback may have flipped the object back; only the current state counts.
        if (o.m_activeInHierarchy && changed[i]->m_activeInHierarchy)
            Activate(o);
        else if (!o.m_activeInHierarchy)
            Deactivate(o);
    }
}

void World::OnBehaviourEnabledChanged(Behaviour& b) {
    SceneObject& o = b.Owner();
    if (!o.m_built || o.m_destroying) return;
    if (b.IsEnabled()) {
        if (!o.m_activeInHierarchy) return;
        Ref<Behaviour> ref(b);
        if (!b.m_created) {
            b.m_created = true;
            b.OnCreated();
            if (!ref || !b.IsEnabled() || !o.m_activeInHierarchy) return;
        }
        if (!b.m_live) {
            b.m_live = true;
            b.OnEnabled();
            if (ref) StartBehaviour(b);
        }
    } else if (b.m_live) {
        b.m_live = false;
        b.OnDisabled();
    }
}

void World::StartBehaviour(Behaviour& b) {
    if (b.m_started || b.m_startQueued) return;
    b.m_startQueued = true;
    m_startQueue.emplace_back(b);
}

// ---- frame phases ---------------------------------------------------------------------

void World::RunFirstFrames() {
    std::vector<Ref<Behaviour>> batch;
    batch.swap(m_startQueue);
    for (auto& ref : batch) {
        if (!ref) continue;
        Behaviour& b = *ref;
        b.m_startQueued = false;
        if (b.m_started || !b.m_live) continue;  // re-queued when enabled again
        b.m_started = true;
        b.OnFirstFrame();
    }
}

void World::RunFrame() {
    size_t n = m_behaviours.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = m_behaviours[i];
        if (b && b->m_live && b->m_started) b->OnFrame();
    }
}

void World::RunLateFrame() {
    size_t n = m_behaviours.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = m_behaviours[i];
        if (b && b->m_live && b->m_started) b->OnLateFrame();
    }
}

void World::ResumeSequences() {
    m_scheduler.Resume();
}

void World::RunDueDestroys() {
    // Destroys that OnDisabled/OnDestroyed ask for here are due in this frame too; the
    // rounds are bounded so that objects destroying what they spawn cannot spin forever.
    for (int round = 0; round < 8 && !m_pendingDestroys.empty(); ++round) {
        double now = Time::Now();
        std::vector<PendingDestroy> due;
        std::erase_if(m_pendingDestroys, [&](PendingDestroy& p) {
            if (!p.object && !p.component) return true;
            if (!Scheduler::Reached(now, p.due)) return false;
            due.push_back(std::move(p));
            return true;
        });
        if (due.empty()) break;
        for (auto& p : due) {
            if (p.object)
                DestroyNow(*p.object);
            else if (p.component)
                DestroyComponentNow(*p.component);
        }
    }
    Compact();
}

// ---- sequences and delayed calls ---------------------------------------------------------

SequenceHandle World::StartSequence(Behaviour& owner, Sequence sequence) {
    return m_scheduler.Start(owner, std::move(sequence));
}

void World::StopSequence(SequenceHandle handle) {
    m_scheduler.Stop(handle);
}

void World::StopAllSequences(const Behaviour& owner) {
    m_scheduler.StopAll(owner);
}

size_t World::SequenceCount() const {
    return m_scheduler.Count();
}

void World::CallLater(Behaviour& owner, std::string method, float delay) {
    m_scheduler.CallLater(owner, std::move(method), delay);
}

void World::CancelCallLater(const Behaviour& owner, std::string_view method) {
    m_scheduler.CancelCallLater(owner, method);
}

// ---- destruction ----------------------------------------------------------------------

void World::Destroy(SceneObject& object, float delaySeconds) {
    if (object.m_destroying) return;
    m_pendingDestroys.push_back({Ref<SceneObject>(object), {}, Time::Now() + delaySeconds});
}

void World::Destroy(Component& component, float delaySeconds) {
    if (dynamic_cast<engine::Transform*>(&component)) {
        Log::Error("a transform cannot be destroyed on its own; destroy its object");
        return;
    }
    m_pendingDestroys.push_back({{}, Ref<Component>(component), Time::Now() + delaySeconds});
}

void World::DestroyComponentNow(Component& component) {
    SceneObject& o = component.Owner();
    if (auto* b = dynamic_cast<Behaviour*>(&component)) {
        Ref<Behaviour> ref(b);
        m_scheduler.Cancel(*b);
        if (b->m_live) {
            b->m_live = false;
            b->OnDisabled();
        }
        if (ref && b->m_created) b->OnDestroyed();
        if (!ref) return;
        if (b->m_index < m_behaviours.size() && m_behaviours[b->m_index] == b)
            m_behaviours[b->m_index] = nullptr;
    }
    auto& comps = o.m_components;
    for (auto it = comps.begin(); it != comps.end(); ++it)
        if (it->get() == &component) {
            std::unique_ptr<Component> doomed = std::move(*it);
            comps.erase(it);
            break;
        }
    m_scheduler.Sweep();
}

void World::DestroyNow(SceneObject& object) {
    if (object.m_destroying) return;
    // The whole subtree, parents before children.
    std::vector<SceneObject*> order;
    std::vector<SceneObject*> stack{&object};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        if (o->m_destroying) continue;
        o->m_destroying = true;
        order.push_back(o);
        auto& children = o->Transform().Children();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back(&(*it)->Owner());
    }
    for (SceneObject* o : order) {
        for (size_t i = 0; i < o->m_components.size(); ++i) {
            auto* b = dynamic_cast<Behaviour*>(o->m_components[i].get());
            if (!b) continue;
            m_scheduler.Cancel(*b);
            if (b->m_live) {
                b->m_live = false;
                b->OnDisabled();
            }
        }
    }
    for (SceneObject* o : order) {
        for (size_t i = 0; i < o->m_components.size(); ++i) {
            auto* b = dynamic_cast<Behaviour*>(o->m_components[i].get());
            if (b && b->m_created) b->OnDestroyed();
        }
    }
    if (auto* parent = object.Transform().Parent()) {
        auto& siblings = parent->m_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), &object.Transform()),
                       siblings.end());
        object.Transform().m_parent = nullptr;
    }
    // Free children before parents.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        SceneObject* o = *it;
        for (auto& c : o->m_components) {
            c->MarkDestroyed();
            if (auto* b = dynamic_cast<Behaviour*>(c.get()))
                if (b->m_index < m_behaviours.size() && m_behaviours[b->m_index] == b)
                    m_behaviours[b->m_index] = nullptr;
        }
        o->MarkDestroyed();
        size_t slot = o->m_slot;
        if (slot < m_objects.size() && m_objects[slot].get() == o) {
            std::unique_ptr<SceneObject> doomed = std::move(m_objects[slot]);
            --m_liveObjects;
            m_needsCompaction = true;
            doomed.reset();
        }
    }
    m_scheduler.Sweep();
}

void World::DestroyScene(int sceneId) {
    std::vector<Ref<SceneObject>> doomed;
    for (auto& o : m_objects)
        if (o && !o->m_destroying && o->m_sceneId == sceneId) doomed.emplace_back(*o);
    for (auto& ref : doomed)
        if (ref && !ref->m_destroying) DestroyNow(*ref);
}

void World::KeepAcrossSceneLoads(SceneObject& object) {
    if (object.Transform().Parent()) {
        Log::Warning("'" + object.Name() + "' is kept across scene loads only as a root object");
        object.Transform().SetParent(nullptr);
    }
    std::vector<engine::Transform*> stack{&object.Transform()};
    while (!stack.empty()) {
        engine::Transform* t = stack.back();
        stack.pop_back();
        t->Owner().m_sceneId = kKeepAliveScene;
        for (auto* c : t->Children()) stack.push_back(c);
    }
}

void World::Compact() {
    if (m_needsCompaction) {
        std::erase_if(m_objects, [](const std::unique_ptr<SceneObject>& o) { return !o; });
        for (size_t i = 0; i < m_objects.size(); ++i) m_objects[i]->m_slot = i;
        m_needsCompaction = false;
    }
    if (std::find(m_behaviours.begin(), m_behaviours.end(), nullptr) != m_behaviours.end()) {
        std::erase(m_behaviours, nullptr);
        for (size_t i = 0; i < m_behaviours.size(); ++i) m_behaviours[i]->m_index = i;
    }
}

void World::Clear() {
    std::vector<Ref<SceneObject>> roots;
    for (auto& o : m_objects)
        if (o && !o->m_destroying && !o->Transform().Parent()) roots.emplace_back(*o);
    for (auto& r : roots)
        if (r) DestroyNow(*r);
    for (auto& o : m_objects)
        if (o && !o->m_destroying) DestroyNow(*o);
    m_pendingDestroys.clear();
    m_scheduler.Clear();
    m_startQueue.clear();
    Compact();
    m_lastSceneId = 0;
    m_currentSceneId = 0;
}

// ---- lookup -------------------------------------------------------------------------

SceneObject* World::FindActiveByName(std::string_view name) const {
    return FindByName(name, false);
}

SceneObject* World::FindByName(std::string_view name, bool includeInactive) const {
    for (auto& o : m_objects) {
        if (!o || o->m_destroying || !o->m_built) continue;
        if (!includeInactive && !o->m_activeInHierarchy) continue;
        if (o->m_name == name) return o.get();
    }
    return nullptr;
}

SceneObject* World::FindWithTag(std::string_view tag) const {
    for (auto& o : m_objects)
        if (o && !o->m_destroying && o->m_built && o->m_activeInHierarchy && o->m_tag == tag)
            return o.get();
    return nullptr;
}

}  // namespace engine
