/*
 * Owns the scene objects and takes their behaviours through creation, activity, frame callbacks
 * and removal. Objects are made unbuilt, linked to a parent and then built, which settles their
 * activity and runs OnCreated and OnEnabled. An enabled behaviour waits in the start queue for
 * RunFirstFrames and gets OnFrame and OnLateFrame only after that. Callbacks may add, switch or
 * free objects, so loops go by index or Ref and test again after a call. Removed entries leave
 * null holes in the lists until Compact closes them.
 */
#include "engine/core/World.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace engine {

World& World::Get() {
    return Runtime::Get<World>();
}

// ---- creation -------------------------------------------------------------------

SceneObject& World::CreateUnbuilt(std::string name, int sceneId) {
    auto object = std::unique_ptr<SceneObject>(new SceneObject(std::move(name)));
    SceneObject& ref = *object;
    ref.m_creationIndex = ++m_nextCreationIndex;
    ref.m_sceneId = sceneId;
    // The slot is the object's index in m_objects. Free finds the object by it, and Compact
    // renumbers it.
    ref.m_slot = m_objects.size();
    m_objects.push_back(std::move(object));
    ++m_liveObjects;
    return ref;
}

SceneObject& World::CreateObject(std::string name, engine::Transform* parent) {
    int scene = parent ? parent->Owner().SceneId() : m_currentSceneId;
    SceneObject& object = CreateUnbuilt(std::move(name), scene);
    // Linked before Build, so the parent's activity already counts when OnCreated runs. The local
    // pose is kept, which places the object relative to the parent. If the parent is being
    // destroyed the link is refused and the object is built as a root.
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
        // Pushed in reverse so that they pop in sibling order: for children A and B, A and its
        // whole subtree come before B.
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back(&(*it)->Owner());
    }
    Build(order);
}

void World::Build(const std::vector<SceneObject*>& objects) {
    // The whole batch is marked built, and its activity settled, before the first callback, so an
    // OnCreated can already find the other objects by name.
    for (SceneObject* o : objects) o->m_built = true;
    // Activity depends on the parent chain; every parent is either built now or before.
    for (SceneObject* o : objects) {
        bool active = o->m_activeSelf;
        for (auto* p = o->Transform().Parent(); p && active; p = p->Parent())
            active = p->Owner().m_activeSelf;
        o->m_activeInHierarchy = active;
    }
    // A callback may free objects later in the batch; their Refs then turn null and are skipped.
    std::vector<Ref<SceneObject>> refs(objects.begin(), objects.end());
    for (auto& ref : refs)
        if (ref && ref->m_activeInHierarchy && !ref->IsDestroying()) Activate(*ref);
}

void World::OnComponentAdded(SceneObject& object, Component& component) {
    auto* b = Behaviour::Of(&component);
    if (!b) return;
    // Each behaviour remembers its place in the lists, so Unlist can clear it without a search.
    b->m_index = m_behaviours.size();
    m_behaviours.push_back(b);
    if (b->m_frameCalls & Behaviour::kOnFrame) {
        b->m_frameIndex = m_frameBehaviours.size();
        m_frameBehaviours.push_back(b);
    }
    if (b->m_frameCalls & Behaviour::kOnLateFrame) {
        b->m_lateIndex = m_lateBehaviours.size();
        m_lateBehaviours.push_back(b);
    }
    // On an unbuilt or inactive object the callbacks are left to Activate.
    if (!object.m_built || !object.m_activeInHierarchy || object.IsDestroying()) return;
    Ref<Behaviour> ref(b);
    // Set before the call, so that a nested activation cannot run OnCreated twice.
    b->m_created = true;
    b->OnCreated();
    // OnCreated may have freed or disabled the behaviour, or switched it off and on, which makes
    // it live already; OnEnabled must not run a second time then.
    if (ref && ref->IsEnabled() && ref->Owner().m_activeInHierarchy && !ref->m_live) {
        ref->m_live = true;
        ref->OnEnabled();
        if (ref) StartBehaviour(*ref);
    }
}

// ---- activity -----------------------------------------------------------------------

void World::Activate(SceneObject& object) {
    Ref<SceneObject> self(object);
    // The size is read on every round because a callback may add components.
    for (size_t i = 0; i < object.m_components.size(); ++i) {
        if (!self || !object.m_activeInHierarchy || object.IsDestroying()) return;
        auto* b = Behaviour::Of(object.m_components[i].get());
        if (!b) continue;
        Ref<Behaviour> ref(b);
        if (!b->m_created) {
            b->m_created = true;
            b->OnCreated();
        }
        if (!ref || !self || !object.m_activeInHierarchy) return;
        // A disabled behaviour has had its OnCreated by now but gets no OnEnabled until it is
        // switched on.
        if (b->IsEnabled() && !b->m_live) {
            b->m_live = true;
            b->OnEnabled();
            if (ref) StartBehaviour(*b);
        }
    }
}

void World::Deactivate(SceneObject& object) {
    DisableBehaviours(object);
    m_scheduler.Sweep();
}

void World::DisableBehaviours(SceneObject& object) {
    Ref<SceneObject> self(object);
    for (size_t i = 0; i < object.m_components.size(); ++i) {
        if (!self) return;
        auto* b = Behaviour::Of(object.m_components[i].get());
        if (!b) continue;
        // Done for every behaviour, live or not, since a disabled one may still have sequences.
        // This only marks them; Deactivate sweeps once at the end.
        m_scheduler.Cancel(*b);
        if (b->m_live) {
            b->m_live = false;
            b->OnDisabled();
        }
    }
}

void World::CollectChanged(SceneObject& object, bool parentActive, std::vector<SceneObject*>& out) {
    bool active = object.m_activeSelf && parentActive;
    // Where nothing changes the walk can stop: a child that is switched off itself stays inactive
    // whatever its parent does, and so does all below it.
    if (active == object.m_activeInHierarchy) return;
    object.m_activeInHierarchy = active;
    out.push_back(&object);
    for (auto* child : object.Transform().Children()) CollectChanged(child->Owner(), active, out);
}

void World::OnActiveChanged(SceneObject& object) {
    auto* parent = object.Transform().Parent();
    // A root counts as having an active parent.
    bool parentActive = parent ? parent->Owner().m_activeInHierarchy : true;
    std::vector<SceneObject*> changed;
    // All flags in the subtree change before the first callback, so callbacks see the new state
    // everywhere.
    CollectChanged(object, parentActive, changed);
    std::vector<Ref<SceneObject>> refs(changed.begin(), changed.end());
    for (size_t i = 0; i < refs.size(); ++i) {
        if (!refs[i] || refs[i]->IsDestroying()) continue;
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
    if (!o.m_built || o.IsDestroying()) return;
    if (b.IsEnabled()) {
        // Nothing is lost by returning here: Activate enables the behaviour once the object
        // becomes active.
        if (!o.m_activeInHierarchy) return;
        Ref<Behaviour> ref(b);
        // A callback of another component can switch this behaviour on before Activate has reached
        // it. It is created here, and Activate then finds both flags set and passes over it.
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
        // No sequence is cancelled here, unlike in DisableBehaviours.
        b.m_live = false;
        b.OnDisabled();
    }
}

void World::StartBehaviour(Behaviour& b) {
    // m_started is not reset when a behaviour is disabled, so OnFirstFrame runs once in its life.
    // The other flag keeps quick off and on switching from queueing it twice.
    if (b.m_started || b.m_startQueued) return;
    b.m_startQueued = true;
    m_startQueue.emplace_back(b);
}

// ---- frame phases ---------------------------------------------------------------------

void World::RunFirstFrames() {
    std::vector<Ref<Behaviour>> batch;
    // Behaviours enabled by a callback in this batch go into the emptied queue and wait for the
    // next call.
    batch.swap(m_startQueue);
    for (auto& ref : batch) {
        if (!ref) continue;
        Behaviour& b = *ref;
        // Cleared before the checks, or a behaviour found disabled here could never be queued
        // again.
        b.m_startQueued = false;
        if (b.m_started || !b.m_live) continue;  // re-queued when enabled again
        b.m_started = true;
        b.OnFirstFrame();
    }
}

void World::RunFrame() {
    // Behaviours added during the loop lie past n and wait a frame. Those removed leave null in
    // place, so no neighbour is skipped.
    size_t n = m_frameBehaviours.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = m_frameBehaviours[i];
        // m_started keeps OnFrame from running before OnFirstFrame.
        if (b && b->m_live && b->m_started) b->OnFrame();
    }
}

void World::RunLateFrame() {
    size_t n = m_lateBehaviours.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = m_lateBehaviours[i];
        if (b && b->m_live && b->m_started) b->OnLateFrame();
    }
}

void World::ResumeSequences() {
    m_scheduler.Resume();
}

void World::RunDueDestroys() {
    m_destroys.FlushDue(*this, Time::Now());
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
    // An object whose OnDestroyed has begun goes anyway; one still in its OnDisabled may be
    // moved out and live on, so the request stands.
    if (object.m_destroyStage == SceneObject::DestroyStage::Final) return;
    // The delay counts in scaled time: at scale 0.5, a delay of 2 takes 4 unscaled seconds, and at
    // scale 0 it does not run down.
    m_destroys.Add(object, Time::Now() + delaySeconds);
}

void World::Destroy(Component& component, float delaySeconds) {
    if (dynamic_cast<engine::Transform*>(&component)) {
        Log::Error("a transform cannot be destroyed on its own; destroy its object");
        return;
    }
    m_destroys.Add(component, Time::Now() + delaySeconds);
}

void World::DestroyScene(int sceneId) {
    m_destroys.TeardownScene(*this, sceneId);
}

void World::DiscardUnbuilt(const std::vector<SceneObject*>& objects) {
    std::vector<size_t> doomed;
    for (SceneObject* o : objects) {
        // A built object may have had its callbacks, so it has to take the full way through
        // Destroy.
        if (o->m_built) {
            Log::Error("'" + o->Name() + "' is built already; only Destroy removes it");
            continue;
        }
        doomed.push_back(o->m_slot);
    }
    m_destroys.Teardown(*this, doomed);
}

void World::Clear() {
    if (m_destroys.IsFlushing()) {
        Log::Error("the world cannot be cleared from a destroy callback");
        return;
    }
    // The teardown comes first: whatever it leaves in the destroy list, the scheduler or the start
    // queue is dropped by the lines after it. m_nextCreationIndex is not reset, so creation
    // indices keep rising.
    m_destroys.TeardownAll(*this);
    m_destroys.Clear();
    m_scheduler.Clear();
    m_startQueue.clear();
    Compact();
    m_lastSceneId = 0;
    m_currentSceneId = 0;
}

void World::KeepAcrossSceneLoads(SceneObject& object) {
    BeforeHierarchyEdit();  // scenes change
    if (object.Transform().Parent()) {
        Log::Warning("'" + object.Name() + "' is kept across scene loads only as a root object");
        // Uses the default, which keeps the world pose.
        object.Transform().SetParent(nullptr);
    }
    std::vector<engine::Transform*> stack{&object.Transform()};
    while (!stack.empty()) {
        engine::Transform* t = stack.back();
        stack.pop_back();
        // The whole subtree changes scene, as a child left with its old id would no longer match
        // its parent.
        t->Owner().m_sceneId = kKeepAliveScene;
        for (auto* c : t->Children()) stack.push_back(c);
    }
}

void World::Revive(SceneObject& object) {
    if (!object.m_built) return;
    // Activity was not followed while the object was dying; its new place decides it.
    bool active = object.m_activeSelf;
    for (auto* p = object.Transform().Parent(); p && active; p = p->Parent())
        active = p->Owner().m_activeSelf;
    object.m_activeInHierarchy = active;
    // Activate passes over behaviours that are still live, so only those switched off get
    // OnEnabled again.
    if (active)
        Activate(object);
    else
        Deactivate(object);
}

void World::RunOnDestroyed(SceneObject& object) {
    for (size_t i = 0; i < object.m_components.size(); ++i) {
        auto* b = Behaviour::Of(object.m_components[i].get());
        // OnDestroyed is paired with OnCreated: a behaviour on an object that was never active
        // gets neither.
        if (b && b->m_created) b->OnDestroyed();
    }
}

void World::Detach(SceneObject& object) {
    engine::Transform& t = object.Transform();
    if (!t.m_parent) return;
    BeforeHierarchyEdit();
    // SetParent would refuse an object in its final destroy stage, so the link is cut directly. No
    // pose is recomputed.
    t.Unparent();
}

void World::Free(SceneObject& object) {
    for (auto& c : object.m_components) {
        // Everything is marked destroyed and unlisted before the first destructor runs.
        c->MarkDestroyed();
        if (auto* b = Behaviour::Of(c.get())) Unlist(*b);
    }
    object.MarkDestroyed();
    size_t slot = object.m_slot;
    if (slot < m_objects.size() && m_objects[slot].get() == &object) {
        // Moving the pointer out leaves a null hole, so the slots of other objects stay right
        // until Compact. The object dies at the end of this block, when its slot is already empty.
        std::unique_ptr<SceneObject> doomed = std::move(m_objects[slot]);
        --m_liveObjects;
        m_needsCompaction = true;
    }
}

void World::DestroyComponentNow(Component& component) {
    SceneObject& o = component.Owner();
    if (auto* b = Behaviour::Of(&component)) {
        Ref<Behaviour> ref(b);
        // Marked before the callbacks, so the sequences cannot resume any more; the Sweep at the
        // end frees them.
        m_scheduler.Cancel(*b);
        if (b->m_live) {
            b->m_live = false;
            b->OnDisabled();
        }
        // OnDisabled may have removed the component already, so the Ref is tested before each
        // further use.
        if (ref && b->m_created) b->OnDestroyed();
        if (!ref) return;
        Unlist(*b);
    }
    auto& comps = o.m_components;
    for (auto it = comps.begin(); it != comps.end(); ++it)
        if (it->get() == &component) {
            // Held here while the entry is erased, so the destructor runs when the component is no
            // longer in its object's list.
            std::unique_ptr<Component> doomed = std::move(*it);
            comps.erase(it);
            break;
        }
    m_scheduler.Sweep();
}

void World::Compact() {
    if (m_needsCompaction) {
        std::erase_if(m_objects, [](const std::unique_ptr<SceneObject>& o) { return !o; });
        // Erasing shifts later objects down, so each slot is written anew to match its index.
        for (size_t i = 0; i < m_objects.size(); ++i) m_objects[i]->m_slot = i;
        m_needsCompaction = false;
    }
    // Every frame ends here: the lists are only walked when a behaviour has left them.
    if (!m_behaviourHoles) return;
    m_behaviourHoles = false;
    if (std::find(m_behaviours.begin(), m_behaviours.end(), nullptr) != m_behaviours.end()) {
        // Erasing keeps the order, so callbacks still run in the order the behaviours were added.
        // It must not happen during a loop over these lists, as entries would shift under its
        // index.
        std::erase(m_behaviours, nullptr);
        for (size_t i = 0; i < m_behaviours.size(); ++i) m_behaviours[i]->m_index = i;
    }
    if (std::find(m_frameBehaviours.begin(), m_frameBehaviours.end(), nullptr) !=
        m_frameBehaviours.end()) {
        std::erase(m_frameBehaviours, nullptr);
        for (size_t i = 0; i < m_frameBehaviours.size(); ++i)
            m_frameBehaviours[i]->m_frameIndex = i;
    }
    if (std::find(m_lateBehaviours.begin(), m_lateBehaviours.end(), nullptr) !=
        m_lateBehaviours.end()) {
        std::erase(m_lateBehaviours, nullptr);
        for (size_t i = 0; i < m_lateBehaviours.size(); ++i) m_lateBehaviours[i]->m_lateIndex = i;
    }
}

void World::Unlist(Behaviour& b) {
    auto drop = [&](std::vector<Behaviour*>& list, size_t at) {
        // A behaviour is not on every list, so its index may not belong to it; comparing the entry
        // keeps it from clearing another's place. The entry is set to null and not erased because
        // a frame loop may be running.
        if (at < list.size() && list[at] == &b) list[at] = nullptr;
    };
    m_behaviourHoles = true;
    drop(m_behaviours, b.m_index);
    drop(m_frameBehaviours, b.m_frameIndex);
    drop(m_lateBehaviours, b.m_lateIndex);
}

// ---- lookup -------------------------------------------------------------------------

SceneObject* World::FindActiveByName(std::string_view name) const {
    return FindByName(name, false);
}

SceneObject* World::FindByName(std::string_view name, bool includeInactive) const {
    // The list is in creation order, so among objects of the same name the oldest one wins.
    for (auto& o : m_objects) {
        if (!o || o->IsDestroying() || !o->m_built) continue;
        if (!includeInactive && !o->m_activeInHierarchy) continue;
        if (o->m_name == name) return o.get();
    }
    return nullptr;
}

SceneObject* World::FindWithTag(std::string_view tag) const {
    // Unlike FindByName, this has no way to include inactive objects.
    for (auto& o : m_objects)
        if (o && !o->IsDestroying() && o->m_built && o->m_activeInHierarchy && o->CompareTag(tag))
            return o.get();
    return nullptr;
}

}  // namespace engine
