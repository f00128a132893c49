// World: every live scene object and the behaviour lifecycle, from creation to the callbacks
// of destruction. Timed sequences and delayed calls run in its Scheduler; its DestroyQueue
// holds pending destroys and decides, at the end of the frame, which objects go. One world
// per runtime.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/DestroyQueue.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Scheduler.h"

namespace engine {

class World {
public:
    static constexpr int kKeepAliveScene = -1;

    static World& Get();

    // A built, active object (run-time creation); its lifecycle runs at once.
    SceneObject& CreateObject(std::string name, engine::Transform* parent = nullptr);
    // Loader: an object whose components and fields are set before its lifecycle begins.
    SceneObject& CreateUnbuilt(std::string name, int sceneId);
    // Marks root's subtree built and runs OnCreated/OnEnabled for the active part, in
    // creation order of objects, component by component.
    void Build(SceneObject& root);
    // The same for several objects at once (a scene file), activated in the given order.
    void Build(const std::vector<SceneObject*>& objects);

    // At the end of the frame in which the scaled delay has passed; children go along.
    void Destroy(SceneObject& object, float delaySeconds = 0);
    void Destroy(Component& component, float delaySeconds = 0);
    // Scene teardown: every object of that scene, now, by the rules of the end-of-frame flush.
    void DestroyScene(int sceneId);
    // Loader: frees objects of a build that failed; they never ran a callback.
    void DiscardUnbuilt(const std::vector<SceneObject*>& objects);
    void KeepAcrossSceneLoads(SceneObject& object);
    void Clear();  // every object, kept-alive ones too; resets scene ids

    SceneObject* FindActiveByName(std::string_view name) const;
    SceneObject* FindByName(std::string_view name, bool includeInactive) const;
    SceneObject* FindWithTag(std::string_view tag) const;
    // Components on active objects (or all, when includeInactive), in creation order.
    template <class T>
    std::vector<T*> FindAll(bool includeInactive = false) const {
        std::vector<T*> out;
        for (auto& o : m_objects) {
            if (!o || o->IsDestroying() || !o->m_built) continue;
            if (!includeInactive && !o->IsActiveInHierarchy()) continue;
            for (auto& c : o->Components())
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        }
        return out;
    }
    template <class T>
    T* FindFirst(bool includeInactive = false) const {
        for (auto& o : m_objects) {
            if (!o || o->IsDestroying() || !o->m_built) continue;
            if (!includeInactive && !o->IsActiveInHierarchy()) continue;
            if (auto* t = o->GetComponent<T>()) return t;
        }
        return nullptr;
    }
    // Objects in creation order (entries may be null until the end of the frame).
    const std::vector<std::unique_ptr<SceneObject>>& Objects() const { return m_objects; }
    size_t ObjectCount() const { return m_liveObjects; }

    // Scene bookkeeping: objects created at run time join the current scene.
    int NewSceneId() { return ++m_lastSceneId; }
    int CurrentSceneId() const { return m_currentSceneId; }
    void SetCurrentSceneId(int id) { m_currentSceneId = id; }

    // Frame phases, called by the engine in this order.
    void RunFirstFrames();
    void RunFrame();
    void ResumeSequences();  // also due delayed calls
    void RunLateFrame();
    void RunDueDestroys();

    // Used by Behaviour.
    SequenceHandle StartSequence(Behaviour& owner, Sequence sequence);
    void StopSequence(SequenceHandle handle);
    void StopAllSequences(const Behaviour& owner);
    void CallLater(Behaviour& owner, std::string method, float delay);
    void CancelCallLater(const Behaviour& owner, std::string_view method);
    size_t SequenceCount() const;

    // Used by SceneObject and Component.
    void OnActiveChanged(SceneObject& object);
    void OnComponentAdded(SceneObject& object, Component& component);
    void OnBehaviourEnabledChanged(Behaviour& behaviour);
    // Used by Transform: an object is about to change parents.
    void BeforeHierarchyEdit() { m_destroys.BeforeHierarchyEdit(*this); }

private:
    friend class DestroyQueue;
    friend class Runtime;
    World() = default;
    void Activate(SceneObject& object);
    void Deactivate(SceneObject& object);
    void CollectChanged(SceneObject& object, bool parentActive, std::vector<SceneObject*>& out);
    void StartBehaviour(Behaviour& b);
    void Compact();

    // Steps of destruction, in the order the DestroyQueue takes them.
    void DisableBehaviours(SceneObject& object);  // cancels sequences, OnDisabled
    void Revive(SceneObject& object);             // moved out of a dying subtree: lives on
    void RunOnDestroyed(SceneObject& object);
    void Detach(SceneObject& object);
    void Free(SceneObject& object);
    void DestroyComponentNow(Component& component);
    void Unlist(Behaviour& b);

    std::vector<std::unique_ptr<SceneObject>> m_objects;  // creation order; null once destroyed
    std::vector<Behaviour*> m_behaviours;                 // creation order; null once destroyed
    // The behaviours with an OnFrame, an OnLateFrame: the same order, null once destroyed.
    std::vector<Behaviour*> m_frameBehaviours, m_lateBehaviours;
    std::vector<Ref<Behaviour>> m_startQueue;
    Scheduler m_scheduler;
    DestroyQueue m_destroys;
    uint64_t m_nextCreationIndex = 0;
    size_t m_liveObjects = 0;
    bool m_needsCompaction = false;
    bool m_behaviourHoles = false;  // a behaviour list has a null since the last Compact
    int m_lastSceneId = 0;
    int m_currentSceneId = 0;
};

// Shorthands for the world's operations.
inline void Destroy(SceneObject& object, float delaySeconds = 0) {
    World::Get().Destroy(object, delaySeconds);
}
inline void Destroy(Component& component, float delaySeconds = 0) {
    World::Get().Destroy(component, delaySeconds);
}
inline void KeepAcrossSceneLoads(SceneObject& object) {
    World::Get().KeepAcrossSceneLoads(object);
}
inline SceneObject* FindActiveByName(std::string_view name) {
    return World::Get().FindActiveByName(name);
}
template <class T>
std::vector<T*> FindAll(bool includeInactive = false) {
    return World::Get().FindAll<T>(includeInactive);
}
template <class T>
T* FindFirst(bool includeInactive = false) {
    return World::Get().FindFirst<T>(includeInactive);
}

}  // namespace engine
