/*
 * Forwards enable changes, sequences and delayed calls to the World singleton, passing the
 * behaviour itself wherever the world must know whose they are.
 */
#include "engine/core/Behaviour.h"

#include "engine/core/World.h"

namespace engine {

Behaviour::~Behaviour() = default;

void Behaviour::OnEnabledChanged() {
    World::Get().OnBehaviourEnabledChanged(*this);
}

SequenceHandle Behaviour::StartSequence(Sequence sequence) {
    return World::Get().StartSequence(*this, std::move(sequence));
}

// The handle alone picks the sequence; this behaviour is not passed on.
void Behaviour::StopSequence(SequenceHandle handle) {
    World::Get().StopSequence(handle);
}

void Behaviour::StopAllSequences() {
    World::Get().StopAllSequences(*this);
}

void Behaviour::CallLater(const std::string& method, float delay) {
    World::Get().CallLater(*this, method, delay);
}

void Behaviour::CancelCallLater(const std::string& method) {
    World::Get().CancelCallLater(*this, method);
}

}  // namespace engine
