#include "engine/core/SceneObject.h"

#include <unordered_set>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

namespace {
// Tags come from a designer's short list, so every object with a tag points at one shared
// copy of it. Never freed: an object may still read its tag while the program ends. Objects
// are made and changed on the main thread only.
const std::string* Untagged() {
    static const std::string* untagged = new std::string("Untagged");
    return untagged;
}
const std::string* SharedTag(std::string tag) {
    if (tag == *Untagged()) return Untagged();
    static auto* tags = new std::unordered_set<std::string>();
    return &*tags->insert(std::move(tag)).first;
}
}  // namespace

void SceneObject::SetTag(std::string tag) {
    m_tag = SharedTag(std::move(tag));
}

SceneObject::SceneObject(std::string name) : m_name(std::move(name)), m_tag(Untagged()) {
    auto transform = std::unique_ptr<engine::Transform>(new engine::Transform());
    m_transform = transform.get();
    m_transform->m_owner = this;
    m_components.reserve(4);  // the transform and the few most objects have, in one block
    m_components.push_back(std::move(transform));
}

SceneObject::~SceneObject() {
    // Components die before the object's own token, children are gone already.
    for (auto it = m_components.rbegin(); it != m_components.rend(); ++it) it->reset();
}

void SceneObject::SetActive(bool active) {
    if (m_activeSelf == active) return;
    m_activeSelf = active;
    // The loader sets the starting flag of unbuilt objects; that is no change to report.
    if (m_built && Log::TraceEnabled())
        Log::Trace("active", m_name + (active ? " true" : " false"));
    if (m_built && !IsDestroying()) World::Get().OnActiveChanged(*this);
}

Component& SceneObject::AddComponent(std::unique_ptr<Component> component) {
    component->m_owner = this;
    Component& ref = *component;
    m_components.push_back(std::move(component));
    World::Get().OnComponentAdded(*this, ref);
    return ref;
}

void SceneObject::OnParentChanged() {
    // A child belongs to its parent's scene: it goes with it on a scene load, or survives
    // with a kept-alive parent.
    if (const engine::Transform* parent = m_transform->Parent()) {
        int scene = parent->Owner().m_sceneId;
        std::vector<SceneObject*> stack{this};
        while (!stack.empty()) {
            SceneObject* o = stack.back();
            stack.pop_back();
            o->m_sceneId = scene;
            for (auto* child : o->m_transform->Children()) stack.push_back(&child->Owner());
        }
    }
    if (m_built && !IsDestroying()) World::Get().OnActiveChanged(*this);
}

}  // namespace engine
