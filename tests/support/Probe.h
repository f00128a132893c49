// Probe: a test behaviour ("TestProbe" in scene data) that records its lifecycle calls and
// bound method calls as "label:event" in Probe::Calls() (one list per runtime).
#pragma once
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/EventList.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/TypeBuilderFwd.h"

class Probe : public engine::Behaviour {
public:
    static void Describe(engine::TypeBuilder<Probe>& type);
    static std::vector<std::string>& Calls();
    // Calls that start with "label:".
    static std::vector<std::string> CallsOf(const std::string& label);

    std::string label = "probe";
    int count = 0;
    float value = 0;
    engine::Ref<engine::SceneObject> target;
    engine::Ref<Probe> other;
    engine::EventList<> onFire;
    engine::EventList<int> onNumber;

    void Fire() { onFire.Invoke(); }
    void FireNumber(int n) { onNumber.Invoke(n); }
    void Record() { Note("record"); }
    void RecordInt(int n) { Note("int " + std::to_string(n)); }
    void RecordText(std::string s) { Note("text " + s); }
    engine::Sequence WaitThenNote(float seconds, std::string what);

    void Note(const std::string& what) { Calls().push_back(label + ":" + what); }

protected:
    void OnCreated() override { Note("created"); }
    void OnEnabled() override { Note("enabled"); }
    void OnFirstFrame() override { Note("first"); }
    void OnFrame() override {
        if (noteFrames) Note("frame");
    }
    void OnDisabled() override { Note("disabled"); }
    void OnDestroyed() override { Note("destroyed"); }
    void OnPress() override { Note("press"); }
    void OnRelease() override { Note("release"); }

public:
    bool noteFrames = false;
};

// Registers TestProbe with the runtime's type registry.
void RegisterProbe();
