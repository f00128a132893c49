// AnimationController: plays named states, each a clip of keyframed property tracks on the
// controller's object or its children, with events that call registered methods by name.
//
// Scene data:
//
//   { "type": "AnimationController", "defaultState": "Pop", "unscaledTime": false,
//     "states": [
//       { "name": "Pop", "length": 0.3, "loop": false,
//         "tracks": [
//           { "property": "localScale",
//             "keys": [ { "time": 0, "value": [0, 0, 1], "ease": "OutBack" },
//                       { "time": 0.15, "value": [1, 1, 1] } ] },
//           { "path": "Badge/Glow", "property": "alpha",
//             "keys": [ { "time": 0, "value": 0 }, { "time": 0.3, "value": 1 } ] },
//           { "path": "Badge", "property": "active",
//             "keys": [ { "time": 0, "value": false }, { "time": 0.2, "value": true } ] } ],
//         "events": [ { "time": 0.3, "method": "StartAfterAnimationEvent" },
//                     { "time": 0.1, "method": "PlayFxByName", "arg": "click" } ] },
//       { "name": "Idle", "loop": true, "tracks": [] } ] }
//
// Tracks: "path" is a child path ("a/b") from the controller's object, empty for the object
// itself. "property" is one of "localPosition", "localScale", "localEulerAngles" ([x, y] or
// [x, y, z]; a missing z is 0, or 1 for scale), "anchoredPosition" ([x, y], the target's
// layout rectangle), "alpha" (a number, the target's canvas group) and "active" (true or
// false: the target's own active flag, held from key to key). Keys must be in time order; a
// key's "ease" (a name or number, Linear by default) shapes the stretch to the next key, and
// a track with "step": true holds each key's value instead. Before the first key a track
// reads that key's value, after the last the last key's. In place of "keys" a track may give
// "curves": one curve per component ({"keys": [{"time", "value", "inTangent", "outTangent"}]}),
// 1 for alpha and active, 2 for anchoredPosition, 2 or 3 for the others.
//
// A state's "length" defaults to its last key or event; "loop" repeats it. An event calls the
// method named "method" (with the optional constant "arg") on every component of the
// controller's object that has it, once each time playback passes its time (an event at 0
// fires when the state starts, one at the length when a state ends).
//
// Play(name) restarts a state from its start, even the current one; the pose at its start is
// set at once. A state that does not loop holds its last pose at the end and stops writing.
// Enabling the controller (or activating its object) plays the default state (the first state
// when none is named) from the start; a disabled controller does not advance.
//
// States read from scene data are shared by every controller built from the same data (each
// instance of a template, or equal states written out on objects of one file) and never change;
// AddState changes a copy. Controllers that play the same state in step (started at the same
// time, on the same clock) advance as one group: the clip is sampled and its events found once a
// frame for all of them.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/reflect/FieldCodecFwd.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/render/Curve.h"
#include "engine/tween/Ease.h"

namespace engine {

enum class AnimatedProperty {
    LocalPosition,
    LocalScale,
    LocalEulerAngles,
    AnchoredPosition,
    Alpha,
    Active
};

// How tracks of a component's property (anchoredPosition, alpha) find that component on their
// target and write it. The folder that owns the component installs it (engine/ui/).
struct AnimatedComponent {
    const char* what = "";  // "layout rectangle", for the warning when a target has none
    Component* (*find)(SceneObject& target) = nullptr;
    void (*apply)(Component& component, Vector3 value) = nullptr;
};

struct AnimationKey {
    float time = 0;
    Vector3 value;  // x only for alpha; x >= 0.5 for an active flag that is on
    Ease ease = Ease::Linear;
};

struct AnimationTrack {
    std::string path;
    AnimatedProperty property = AnimatedProperty::LocalScale;
    std::vector<AnimationKey> keys;
    std::vector<Curve> curves;  // per component, in place of keys
    bool step = false;

    Vector3 Sample(float time) const;
    float LastTime() const;
};

struct AnimationEvent {
    float time = 0;
    std::string method;
    MethodArg arg;
};

struct AnimationState {
    std::string name;
    float length = 0;  // 0: up to the last key or event
    bool loop = false;
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationEvent> events;

    float Length() const;
};

using SharedAnimationStates = std::shared_ptr<const std::vector<AnimationState>>;

class AnimationController final : public Behaviour {
public:
    static void Describe(TypeBuilder<AnimationController>& type);
    ~AnimationController() override;

    // Restarts the named state; an unknown name logs a warning and changes nothing.
    void Play(const std::string& stateName);
    // Restarts the current state (the default one before any Play).
    void PlayCurrent();
    // Stops advancing, holding the current pose.
    void Stop();

    const std::string& CurrentState() const;
    // Seconds into the current state (within one loop for looping states).
    float StateTime() const;
    // A state is running: not stopped and, unless it loops, not at its end.
    bool IsPlaying() const { return m_running; }
    bool HasState(const std::string& name) const { return FindState(name) >= 0; }

    const std::vector<AnimationState>& States() const;
    // Code-built controllers; a state of the same name is replaced.
    void AddState(AnimationState state);
    void SetDefaultState(std::string name) { m_defaultState = std::move(name); }
    void SetUnscaledTime(bool unscaled);

    // Engine: the frame hook of the Advance phase, after tweens.
    static void AdvanceAll();
    // Engine start-up: what anchoredPosition and alpha tracks write.
    static void SetAnimatedComponent(AnimatedProperty property, AnimatedComponent component);

protected:
    void OnEnabled() override;
    void OnDisabled() override;

private:
    struct Binding {
        Ref<SceneObject> object;
        Ref<Component> component;  // for the properties of a component (AnimatedComponent)
    };
    // Where playback of a state stands.
    struct Playhead {
        double elapsed = 0;    // last advanced time into the state, unwrapped
        double loopStart = 0;  // where the loop under way began, unwrapped
        bool fresh = false;    // not yet advanced since it started: events at 0 are due
        bool atEnd = false;    // a state that does not loop has reached its end
    };
    struct Group;
    struct Registry;
    static Registry& Live();

    int FindState(const std::string& name) const;
    void Start(int state);
    void Bind();
    void Apply(float time);
    bool FireEvent(const AnimationEvent& event);
    double Now() const;
    void Unregister();

    // Into the group of controllers playing this state in step, or a new one (only alone when
    // `alone`, with the pass that last advanced it).
    void Join(bool alone, uint64_t advancedPass);
    // Out of its group, taking the playhead along.
    void LeaveGroup();
    // Into a group of its own with the same playhead: it no longer plays in step.
    void Split();
    const Playhead& PlayheadNow() const;
    // One controller's turn in a pass that runs in registration order.
    void AdvanceInGroup(uint64_t pass);
    void ApplyGroup(const Group& group);
    // One track's pose onto its target (`turn`: the rotation already made from `value`);
    // false once a call it made has played another state.
    bool WritePose(const AnimationTrack& track, Binding& binding, const Vector3& value,
                   const Quaternion* turn, uint64_t generation);
    bool FireDue(const Group& group);
    static void AdvanceGroup(Group& group, uint64_t pass);
    static void WriteGroup(Group& group);
    static void EndGroup(Group& group);

    SharedAnimationStates m_states;
    std::string m_defaultState;
    bool m_unscaledTime = false;
    bool m_running = false;
    bool m_registered = false;

    int m_current = -1;
    double m_length = 0;  // the current state's Length()
    double m_start = 0;
    Playhead m_playhead;    // while in a group, the group's is the one that counts
    size_t m_liveSlot = 0;  // in the list of live controllers
    // Where it left that list during a pass of AdvanceAll, and which pass.
    size_t m_leftSlot = 0;
    uint64_t m_leftPass = 0;
    uint64_t m_generation = 0;  // bumped at every start, so events notice a Play they caused
    Group* m_group = nullptr;   // every running, registered controller is in one
    size_t m_groupSlot = 0;
    uint64_t m_advancedPass = 0;  // the last pass that gave it its turn
    std::vector<Binding> m_bindings;
    // Events found without a method since the state started; made at the first (few are).
    std::unique_ptr<std::vector<std::string>> m_warnedEvents;
};

template <>
struct FieldCodec<AnimationTrack> {
    static Result<void> Read(DataValue j, AnimationTrack& v, LoadContext& ctx);
};
template <>
struct FieldCodec<AnimationEvent> {
    static Result<void> Read(DataValue j, AnimationEvent& v, LoadContext& ctx);
};
template <>
struct FieldCodec<AnimationState> {
    static Result<void> Read(DataValue j, AnimationState& v, LoadContext& ctx);
};
// The states of one controller: names must be unique.
template <>
struct FieldCodec<std::vector<AnimationState>> {
    static Result<void> Read(DataValue j, std::vector<AnimationState>& v, LoadContext& ctx);
};
// The same, read once for every build of the same data.
template <>
struct FieldCodec<SharedAnimationStates> {
    static Result<void> Read(DataValue j, SharedAnimationStates& v, LoadContext& ctx);
};

}  // namespace engine
