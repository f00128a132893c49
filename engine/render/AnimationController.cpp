/*
 * Plays keyed and curve animations on transforms, installed components and object activity, with
 * controllers that start the same state together sharing one playhead and one sampling per pass.
 * The codecs turn scene data into checked states, which several controllers may hold in common.
 * Play leads to Start, which binds tracks to objects, writes the pose at time 0 and joins a Group;
 * each AdvanceAll then samples the groups, writes their poses, fires due events and retires those
 * at their end. The Registry, fetched from the Runtime, holds the groups and the pass number by
 * which a member knows whether it has had its turn. Since events and active tracks can call back
 * into a controller, a generation number raised by each Start tells the callers up the stack that
 * their state is gone.
 */
#include "engine/render/AnimationController.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/core/LiveList.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/reflect/TypeRegistry.h"

namespace engine {

namespace {

// One spelling in the data and the property it selects. The track reader searches this table
// forwards and NameOf searches it backwards, so a property left out could not be loaded and would
// appear as "?" in warnings.
struct PropertyName {
    const char* name;
    AnimatedProperty property;
};
constexpr PropertyName kProperties[] = {
    {"localPosition", AnimatedProperty::LocalPosition},
    {"localScale", AnimatedProperty::LocalScale},
    {"localEulerAngles", AnimatedProperty::LocalEulerAngles},
    {"anchoredPosition", AnimatedProperty::AnchoredPosition},
    {"alpha", AnimatedProperty::Alpha},
    {"active", AnimatedProperty::Active},
};

// The property's value indexes AnimatedComponents::byProperty, so Active has to keep the highest
// value; one above it would index past the array.
constexpr size_t kPropertyCount = static_cast<size_t>(AnimatedProperty::Active) + 1;

// What the UI installed for its properties (AnimationController::SetAnimatedComponent).
struct AnimatedComponents {
    AnimatedComponent byProperty[kPropertyCount];
};

// Returned by reference, because SetAnimatedComponent installs through it as well as Bind and
// WritePose reading through it.
AnimatedComponent& ComponentOf(AnimatedProperty p) {
    return Runtime::Get<AnimatedComponents>().byProperty[static_cast<size_t>(p)];
}

// These two properties are reached through an installed find and apply pair; the others are
// written straight to the transform or the object.
bool IsComponentProperty(AnimatedProperty p) {
    return p == AnimatedProperty::AnchoredPosition || p == AnimatedProperty::Alpha;
}

const char* NameOf(AnimatedProperty p) {
    for (auto& e : kProperties)
        if (e.property == p) return e.name;
    return "?";
}

// Packs a value of any property into a Vector3, so that keys, curves and poses have one form. A
// single value goes into x: true becomes (1, 0, 0), and WritePose reads it back by testing x
// against 0.5.
Result<void> ReadKeyValue(DataValue j, AnimatedProperty property, Vector3& out, LoadContext& ctx) {
    switch (property) {
        case AnimatedProperty::Active:
            if (!j.IsBool()) return ctx.Fail("expected true or false for an active track");
            out = {j.Bool() ? 1.0f : 0.0f, 0, 0};
            return {};
        case AnimatedProperty::Alpha:
            if (!j.IsNumber()) return ctx.Fail("expected a number for an alpha track");
            out = {static_cast<float>(j.Double()), 0, 0};
            return {};
        case AnimatedProperty::AnchoredPosition: {
            Vector2 v;
            auto r = FieldCodec<Vector2>::Read(j, v, ctx);
            if (!r) return r;
            out = v;
            return {};
        }
        default: {
            // Set before the read because a two-number value leaves z alone: a scale of [2, 2]
            // becomes (2, 2, 1) and keeps its depth, while a position of [2, 2] becomes (2, 2, 0).
            out.z = property == AnimatedProperty::LocalScale ? 1.0f : 0.0f;
            return ReadFloats(j, &out.x, 2, 3, ctx);
        }
    }
}

template <class V>
V Mix(V a, V b, float k) {
    return a + (b - a) * k;
}

// A group whose tracks all pass this test and whose state has no events counts as pure, so a
// property added here also needs a case in WriteGroup.
bool IsTransformProperty(AnimatedProperty p) {
    return p == AnimatedProperty::LocalPosition || p == AnimatedProperty::LocalScale ||
           p == AnimatedProperty::LocalEulerAngles;
}

// One occurrence of an event. The time counts from the start of the state without wrapping, so an
// event at 0.5 in a loop of 2 seconds has its second occurrence at 2.5; the index points into the
// state's events.
struct Due {
    double at;
    size_t index;
};

// The events of `state` whose occurrences fall in (from, to], or [from, to] with includeFrom,
// in time order.
void FindDue(const AnimationState& state, double from, double to, bool includeFrom,
             std::vector<Due>& due) {
    // The range is open at `from` because the previous pass already covered that instant; with
    // both ends closed an event there would fire twice.
    due.clear();
    if (state.events.empty()) return;
    double length = state.Length();
    if (state.loop && length > 0) {
        // Loops are numbered from 0 and those touched by the range are tried in turn. With a
        // length of 2 and a range from 1.9 to 2.6, loops 0 and 1 are tried, and an event at 0.5 is
        // found once, at 2.5.
        auto firstLoop = static_cast<int64_t>(std::floor(from / length));
        auto lastLoop = static_cast<int64_t>(std::floor(to / length));
        lastLoop = std::min(lastLoop, firstLoop + 1000);  // a stall of many short loops
        for (int64_t loop = firstLoop; loop <= lastLoop; ++loop)
            for (size_t i = 0; i < state.events.size(); ++i) {
                double at = loop * length + state.events[i].time;
                // includeFrom matters just for an occurrence exactly at `from`: it lets an event
                // at time 0 fire in the first pass after a start.
                if ((at > from || (includeFrom && at >= from)) && at <= to) due.push_back({at, i});
            }
    } else {
        for (size_t i = 0; i < state.events.size(); ++i) {
            double at = state.events[i].time;
            if ((at > from || (includeFrom && at >= from)) && at <= to) due.push_back({at, i});
        }
    }
    // Stable, so events at one time fire in the order the state lists them. In a loop of 2 seconds
    // an event at 2 also stays ahead of one at 0 of the following loop, since that loop was added
    // later.
    std::stable_sort(due.begin(), due.end(),
                     [](const Due& a, const Due& b) { return a.at < b.at; });
}

// Seconds into one loop: fmod(elapsed, length) without its cost in most frames. The start of
// the loop under way is a whole number (below 2^28) of float lengths, which a double holds
// exactly, so the difference is exact and equals fmod's.
float LoopTime(double elapsed, double& loopStart, double length, bool loop) {
    // Without looping the time stops at the length, which holds the last pose; a state of length 0
    // stays at 0.
    if (!loop || length <= 0) return static_cast<float>(std::min(elapsed, length));
    // The bound comes from the number formats: a float length has 24 significant bits and a loop
    // count below 2^28 adds at most 28, so the product needs 52 of the 53 bits of a double. Beyond
    // it the division is done each time.
    if (elapsed >= length * 268435456.0) return static_cast<float>(std::fmod(elapsed, length));
    double local = elapsed - loopStart;
    // Taken when a loop boundary was crossed, or after a jump of several loops. With length 2,
    // loopStart 2 and elapsed 4.5, local is 2.5, so loopStart moves to 4 and local becomes 0.5.
    if (!(local >= 0 && local < length)) {
        loopStart = elapsed - std::fmod(elapsed, length);
        local = elapsed - loopStart;
    }
    return static_cast<float>(local);
}

// What joins a group: the same state of the same data, started at the same time on the same
// clock, not yet advanced.
struct JoinKey {
    // Compared by address, not by content: two equal lists read separately do not join. The group
    // holds the list for as long as it can be joined, so the address cannot pass to another list
    // meanwhile.
    const void* states;
    int state;
    // Exact equality is intended: controllers match when their starts read the same clock value.
    double start;
    bool unscaled;
    bool operator==(const JoinKey&) const = default;
};
struct JoinKeyHash {
    size_t operator()(const JoinKey& k) const {
        size_t h = std::hash<const void*>()(k.states);
        h = h * 31 + std::hash<int>()(k.state);
        h = h * 31 + std::hash<double>()(k.start);
        return h * 2 + (k.unscaled ? 1 : 0);
    }
};

}  // namespace

// ---- records ------------------------------------------------------------------------------

float AnimationTrack::LastTime() const {
    // Takes the last key as the latest, which relies on the keys being in time order; the reader
    // refuses any other order.
    float end = keys.empty() ? 0 : keys.back().time;
    for (auto& c : curves) end = std::max(end, c.EndTime());
    return end;
}

// Curves take precedence over keys. Times outside the keys hold the first or last value, and a
// track with neither gives zero.
Vector3 AnimationTrack::Sample(float time) const {
    if (!curves.empty()) {
        // Components without a curve keep these defaults, so a scale track with two curves leaves
        // z at 1 instead of flattening the object.
        Vector3 v{0, 0, property == AnimatedProperty::LocalScale ? 1.0f : 0.0f};
        float* out = &v.x;
        for (size_t i = 0; i < curves.size() && i < 3; ++i) out[i] = curves[i].Evaluate(time);
        return v;
    }
    if (keys.empty()) return {};
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // Last key at or before `time`; keys at one time make a jump.
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const AnimationKey& k) { return t < k.time; });
    // The two returns above leave a time strictly between the first and last key, so `next` is
    // neither the beginning nor the end and both neighbours exist. With keys at 0, 1, 1 and 2,
    // time 1 gives the second key at 1 as `a`, which makes the jump.
    const AnimationKey& b = *next;
    const AnimationKey& a = *(next - 1);
    // A step track holds each value until the next key. An active track does so too, as a blend of
    // on and off would switch at some point between the keys.
    if (step || property == AnimatedProperty::Active) return a.value;
    // The divisor is above 0, because b.time is greater than `time` and a.time is not. For keys at
    // 1 and 3 and time 1.5, k is 0.25 before easing.
    float k = (time - a.time) / (b.time - a.time);
    return Mix(a.value, b.value, Evaluate(a.ease, k));
}

// A length of 0 means the latest key, curve end or event decides. An explicit length wins even
// when it is shorter, and keys past it are then not reached. The result is worked out on each
// call, which is why Start keeps a copy in m_length.
float AnimationState::Length() const {
    if (length > 0) return length;
    float end = 0;
    for (auto& t : tracks) end = std::max(end, t.LastTime());
    for (auto& e : events) end = std::max(end, e.time);
    return end;
}

// Fills a local track and moves it to `v` at the very end, so a failed read leaves the caller's
// track as it was.
Result<void> FieldCodec<AnimationTrack>::Read(DataValue j, AnimationTrack& v, LoadContext& ctx) {
    if (!j.IsObject()) return ctx.Fail("expected a track object");
    AnimationTrack track;
    // Looked up before the other members because it decides how key values are parsed and how many
    // curves are allowed, wherever it stands in the object.
    DataValue prop = j.Find("property");
    if (!prop.IsString()) {
        PathScope scope(ctx, "property");
        return ctx.Fail(
            "expected a property name (localPosition, localScale, localEulerAngles, "
            "anchoredPosition, alpha or active)");
    }
    bool known = false;
    for (auto& e : kProperties)
        if (prop.String() == e.name) {
            track.property = e.property;
            known = true;
        }
    if (!known) {
        PathScope scope(ctx, "property");
        return ctx.Fail("unknown property '" + std::string(prop.String()) + "'");
    }
    for (auto [key, value] : j.Members()) {
        PathScope scope(ctx, key);
        if (key == "property") continue;
        if (key == "path") {
            auto r = FieldCodec<std::string>::Read(value, track.path, ctx);
            if (!r) return r;
        } else if (key == "step") {
            auto r = FieldCodec<bool>::Read(value, track.step, ctx);
            if (!r) return r;
        } else if (key == "keys") {
            if (!value.IsArray() || value.Empty())
                return ctx.Fail("expected a non-empty array of keys");
            for (size_t i = 0; i < value.Size(); ++i) {
                PathScope keyScope(ctx, "[" + std::to_string(i) + "]");
                DataValue k = value[i];
                if (!k.IsObject()) return ctx.Fail("expected a key object {time, value}");
                AnimationKey animationKey;
                // Flags rather than a look at the values, since 0 is a valid time and a valid
                // value.
                bool haveTime = false, haveValue = false;
                for (auto [field, fieldValue] : k.Members()) {
                    PathScope fieldScope(ctx, field);
                    Result<void> r;
                    if (field == "time") {
                        r = FieldCodec<float>::Read(fieldValue, animationKey.time, ctx);
                        haveTime = true;
                        if (r && (animationKey.time < 0 || !std::isfinite(animationKey.time)))
                            return ctx.Fail("a key's time must be 0 or more");
                    } else if (field == "value") {
                        r = ReadKeyValue(fieldValue, track.property, animationKey.value, ctx);
                        haveValue = true;
                    } else if (field == "ease") {
                        r = FieldCodec<Ease>::Read(fieldValue, animationKey.ease, ctx);
                    } else {
                        return ctx.Fail("unknown field '" + std::string(field) + "' of a key");
                    }
                    if (!r) return r;
                }
                if (!haveTime || !haveValue) return ctx.Fail("a key needs a time and a value");
                // Equal times pass, because two keys at one time are how a track jumps; just a
                // step backwards is refused, as Sample searches by bisection.
                if (!track.keys.empty() && animationKey.time < track.keys.back().time)
                    return ctx.Fail("keys must be in time order");
                track.keys.push_back(animationKey);
            }
        } else if (key == "curves") {
            auto r = FieldCodec<std::vector<Curve>>::Read(value, track.curves, ctx);
            if (!r) return r;
            // Alpha and active take exactly one curve and anchoredPosition exactly two. The
            // transform properties take two or three, the third being z, which Sample fills in
            // when it is absent.
            size_t most = track.property == AnimatedProperty::Active ||
                                  track.property == AnimatedProperty::Alpha
                              ? 1
                              : (track.property == AnimatedProperty::AnchoredPosition ? 2 : 3);
            size_t least = most == 3 ? 2 : most;
            if (track.curves.size() < least || track.curves.size() > most)
                return ctx.Fail("a " + std::string(prop.String()) + " track takes " +
                                (least == most
                                     ? std::to_string(most)
                                     : std::to_string(least) + " or " + std::to_string(most)) +
                                " curves, one per component");
        } else {
            return ctx.Fail("unknown field '" + std::string(key) + "' of a track");
        }
    }
    // True when both are empty and when both are filled, so exactly one of the two has to be
    // given.
    if (track.keys.empty() == track.curves.empty())
        return ctx.Fail("a track needs either keys or curves");
    v = std::move(track);
    return {};
}

Result<void> FieldCodec<AnimationEvent>::Read(DataValue j, AnimationEvent& v, LoadContext& ctx) {
    if (!j.IsObject()) return ctx.Fail("expected an event object {time, method}");
    AnimationEvent event;
    bool haveTime = false;
    for (auto [key, value] : j.Members()) {
        PathScope scope(ctx, key);
        Result<void> r;
        if (key == "time") {
            r = FieldCodec<float>::Read(value, event.time, ctx);
            haveTime = true;
            if (r && (event.time < 0 || !std::isfinite(event.time)))
                return ctx.Fail("an event's time must be 0 or more");
        } else if (key == "method") {
            r = FieldCodec<std::string>::Read(value, event.method, ctx);
        } else if (key == "arg") {
            // The order of the tests picks the argument's type: a whole number is taken as an int
            // before the general number test can make it a float, so 3.5 arrives as a float. An
            // explicit null leaves the argument unset.
            if (value.IsBool())
                event.arg = value.Bool();
            else if (value.IsInt())
                event.arg = static_cast<int>(value.Int());
            else if (value.IsNumber())
                event.arg = static_cast<float>(value.Double());
            else if (value.IsString())
                event.arg = std::string(value.String());
            else if (!value.IsNull())
                return ctx.Fail("expected a boolean, number or string argument");
        } else {
            return ctx.Fail("unknown field '" + std::string(key) + "' of an event");
        }
        if (!r) return r;
    }
    // The time needs its flag because 0 is valid; an empty method name can stand for a missing
    // one, as neither could be called.
    if (!haveTime || event.method.empty()) return ctx.Fail("an event needs a time and a method");
    v = std::move(event);
    return {};
}

Result<void> FieldCodec<AnimationState>::Read(DataValue j, AnimationState& v, LoadContext& ctx) {
    if (!j.IsObject()) return ctx.Fail("expected a state object {name, tracks}");
    AnimationState state;
    for (auto [key, value] : j.Members()) {
        PathScope scope(ctx, key);
        Result<void> r;
        if (key == "name")
            r = FieldCodec<std::string>::Read(value, state.name, ctx);
        else if (key == "length") {
            r = FieldCodec<float>::Read(value, state.length, ctx);
            if (r && (state.length < 0 || !std::isfinite(state.length)))
                return ctx.Fail("a state's length must be 0 or more");
        } else if (key == "loop")
            r = FieldCodec<bool>::Read(value, state.loop, ctx);
        else if (key == "tracks")
            r = FieldCodec<std::vector<AnimationTrack>>::Read(value, state.tracks, ctx);
        else if (key == "events")
            r = FieldCodec<std::vector<AnimationEvent>>::Read(value, state.events, ctx);
        else
            return ctx.Fail("unknown field '" + std::string(key) + "' of a state");
        if (!r) return r;
    }
    if (state.name.empty()) return ctx.Fail("a state needs a name");
    // Checked after the loop because the length depends on members that may come in any order. A
    // derived length covers every event, so this can fail just for an explicit one: length 1 with
    // an event at 1.5 is refused, since a playhead that stops at 1 would not get there.
    float length = state.Length();
    for (size_t i = 0; i < state.events.size(); ++i)
        if (state.events[i].time > length) {
            PathScope scope(ctx, "events");
            PathScope index(ctx, "[" + std::to_string(i) + "]");
            return ctx.Fail("event time " + std::to_string(state.events[i].time) +
                            " is past the state's length " + std::to_string(length));
        }
    v = std::move(state);
    return {};
}

Result<void> FieldCodec<std::vector<AnimationState>>::Read(DataValue j,
                                                           std::vector<AnimationState>& v,
                                                           LoadContext& ctx) {
    if (!j.IsArray()) return ctx.Fail("expected an array of states");
    // Read into a fresh list, so that an error in a later state does not leave `v` half filled.
    std::vector<AnimationState> states(j.Size());
    for (size_t i = 0; i < j.Size(); ++i) {
        PathScope scope(ctx, "[" + std::to_string(i) + "]");
        auto r = FieldCodec<AnimationState>::Read(j[i], states[i], ctx);
        if (!r) return r;
        // FindState returns the first match, so a second state of the same name could not be
        // played; each new name is compared with those before it.
        for (size_t k = 0; k < i; ++k)
            if (states[k].name == states[i].name)
                return ctx.Fail("a second state named '" + states[i].name + "'");
    }
    v = std::move(states);
    return {};
}

// Lets controllers read from the same data hold one list. Besides saving the parsing, this gives
// them the same address in JoinKey, without which they could not share a group.
Result<void> FieldCodec<SharedAnimationStates>::Read(DataValue j, SharedAnimationStates& v,
                                                     LoadContext& ctx) {
    // Its address, not its value, tells this kind of shared result from others kept for the same
    // data.
    static const char kind = 0;
    // May be null, in which case the list is read without sharing. A slot that is there but empty
    // means this is the first read; a failed read leaves it empty.
    std::shared_ptr<const void>* slot = ctx.SharedRead(j, &kind);
    if (slot && *slot) {
        v = std::static_pointer_cast<const std::vector<AnimationState>>(*slot);
        return {};
    }
    // Made mutable, so that AddState may change it in place once it is the only holder.
    auto states = std::make_shared<std::vector<AnimationState>>();
    auto r = FieldCodec<std::vector<AnimationState>>::Read(j, *states, ctx);
    if (!r) return r;
    v = states;
    // The slot's reference counts as a holder too, so while it exists AddState copies the list
    // instead of changing it for the other readers.
    if (slot) *slot = v;
    return {};
}

// ---- groups -------------------------------------------------------------------------------

// Controllers playing one state in step. Its playhead is theirs; `before` is where it stood
// before the pass that last advanced it, which is still where a member stands that has not had
// its turn in that pass.
struct AnimationController::Group {
    SharedAnimationStates states;  // keeps `state` alive
    const AnimationState* state = nullptr;
    JoinKey key{};
    double length = 0;
    // Transform tracks only and no events: advancing it calls no other code, so a pass of
    // nothing but such groups may write their poses in any order.
    bool pure = false;
    bool retired = false;
    Playhead now, before;
    uint64_t pass = 0;  // the pass that advanced it last
    // Per track, sampled in that pass; `turn` is the rotation of a localEulerAngles track.
    struct Pose {
        Vector3 value;
        Quaternion turn;
    };
    std::vector<Pose> poses;
    std::vector<Due> due;  // the events due in that pass
    // A member that leaves empties its place (null, and its targets unset), so leaving
    // touches no other member: in a scene teardown the one filling the place would be far
    // off. WriteGroup closes up the places once half of them are empty.
    std::vector<AnimationController*> members;
    size_t left = 0;  // emptied places
    // Pure groups: the transform each member's track writes, member by member.
    std::vector<Ref<engine::Transform>> targets;

    // The stride of `targets`: track t of member m is at m * Tracks() + t. Groups that are not
    // pure keep no targets, hence 0.
    size_t Tracks() const { return pure ? state->tracks.size() : 0; }
    // Closes up the emptied places, keeping the members' order.
    void CloseUp() {
        // Entries move towards the front, so none is overwritten before it has been read. With two
        // tracks and members A, null, C, C goes from place 2 to place 1 and its targets from 4 and
        // 5 to 2 and 3.
        size_t tracks = Tracks(), out = 0;
        for (size_t m = 0; m < members.size(); ++m) {
            AnimationController* c = members[m];
            if (!c) continue;
            if (out != m) {
                members[out] = c;
                // LeaveGroup empties the place this number names, so it has to follow the move or
                // another member would be removed.
                c->m_groupSlot = out;
                for (size_t i = 0; i < tracks; ++i)
                    targets[out * tracks + i] = std::move(targets[m * tracks + i]);
            }
            ++out;
        }
        members.resize(out);
        targets.resize(out * tracks);
        left = 0;
    }
    // Leaves the members' own m_group alone: by now they have left one by one, or EndGroup has
    // cleared it.
    void DropMembers() {
        members.clear();
        left = 0;
        targets.clear();
    }
};

// The bookkeeping that controllers share: who is registered, which groups exist, and how far the
// pass under way has come.
struct AnimationController::Registry {
    LiveList<AnimationController> list;
    // The pass of AdvanceAll under way: the controllers registered when it began, in order;
    // one destroyed during the pass is nulled here.
    std::vector<AnimationController*> pass;
    // Raised before each pass, so the first one is 1 and a group's `pass` of 0 means that no pass
    // has advanced it.
    uint64_t passNumber = 0;
    bool inPass = false;

    // In creation order; retired ones stay until the next pass begins, since a pass may still
    // be reading them.
    std::vector<std::unique_ptr<Group>> groups;
    // Emptied groups kept for reuse together with the storage of their vectors, so that frequent
    // starts need few allocations.
    std::vector<std::unique_ptr<Group>> spare;
    // Groups made since the last pass, which controllers started in step may still join.
    std::unordered_map<JoinKey, Group*, JoinKeyHash> joinable;
    size_t impure = 0;  // groups that are not pure, retired ones aside
    size_t retired = 0;

    Group& NewGroup() {
        std::unique_ptr<Group> g;
        if (spare.empty()) {
            g = std::make_unique<Group>();
        } else {
            g = std::move(spare.back());
            spare.pop_back();
        }
        // Groups are held by pointer so that the references and m_group pointers to them stay
        // valid when this vector grows or is closed up.
        groups.push_back(std::move(g));
        return *groups.back();
    }
    // Called once per group, when its last member leaves or EndGroup empties it. It marks and
    // counts; the memory stays until Sweep, which lets a pass go on reading a group that a
    // callback has emptied.
    void Retire(Group& g) {
        g.retired = true;
        ++retired;
        if (!g.pure) --impure;
        // Checks the pointer as well as the key, because a group made by Split can carry the same
        // key as a joinable one that must stay listed.
        auto it = joinable.find(g.key);
        if (it != joinable.end() && it->second == &g) joinable.erase(it);
    }
    // Runs between passes, when nothing reads a retired group any more. The live groups close up
    // in creation order and the retired ones go to `spare`.
    void Sweep() {
        if (retired == 0) return;
        size_t out = 0;
        for (size_t i = 0; i < groups.size(); ++i) {
            if (!groups[i]->retired) {
                // Until the first retired group is met, out equals i and this is a move onto
                // itself, which leaves a unique_ptr unchanged.
                groups[out++] = std::move(groups[i]);
                continue;
            }
            Group& g = *groups[i];
            // Gives up the group's hold on the list, which may leave a controller as the sole
            // holder, free to change it in place.
            g.states.reset();
            g.state = nullptr;
            g.retired = false;
            g.DropMembers();
            spare.push_back(std::move(groups[i]));
        }
        groups.resize(out);
        retired = 0;
    }
};

AnimationController::Registry& AnimationController::Live() {
    return Runtime::Get<Registry>();
}

// Puts this controller in a group, using m_start, m_playhead and m_bindings, which must be set
// before. With `alone` it gets a group that others cannot join. `advancedPass` is the number of
// the running pass if the playhead has already moved in it, otherwise 0.
void AnimationController::Join(bool alone, uint64_t advancedPass) {
    Registry& live = Live();
    JoinKey key{m_states.get(), m_current, m_start, m_unscaledTime};
    Group* g = nullptr;
    // Nothing is shared during a pass: a controller started then belongs to the next pass, and
    // AdvanceAll has already emptied `joinable`.
    bool shared = !alone && !live.inPass;
    if (shared) {
        auto it = live.joinable.find(key);
        if (it != live.joinable.end()) g = it->second;
    }
    if (!g) {
        g = &live.NewGroup();
        g->states = m_states;
        g->state = &(*m_states)[m_current];
        g->key = key;
        g->length = m_length;
        // One event, or one track that is not on a transform, makes the whole group impure, and a
        // single impure group makes AdvanceAll take the slower path for all of them.
        g->pure = g->state->events.empty();
        for (auto& track : g->state->tracks)
            if (!IsTransformProperty(track.property)) g->pure = false;
        if (!g->pure) ++live.impure;
        // Takes over the member's own playhead, which need not be at the start after a Split. A
        // controller that joins an existing group has a fresh playhead equal to the group's.
        g->now = g->before = m_playhead;
        g->pass = advancedPass;
        g->poses.assign(g->state->tracks.size(), Group::Pose{});
        if (shared) live.joinable[key] = g;
    }
    m_group = g;
    m_groupSlot = g->members.size();
    g->members.push_back(this);
    if (g->pure)
        for (size_t i = 0; i < g->state->tracks.size(); ++i) {
            // A track whose object was not found still gets an unset entry, because WriteGroup
            // relies on each member having exactly one target per track.
            SceneObject* o = i < m_bindings.size() ? m_bindings[i].object.Get() : nullptr;
            g->targets.emplace_back(o ? &o->Transform() : nullptr);
        }
}

// While a pass is under way the group may have advanced before this member's turn. Such a member
// still reports `before`, so code called from another controller's event sees the time that
// matches the pose now on its object.
const AnimationController::Playhead& AnimationController::PlayheadNow() const {
    if (!m_group) return m_playhead;
    const Registry& live = Live();
    bool waiting =
        live.inPass && m_group->pass == live.passNumber && m_advancedPass != live.passNumber;
    return waiting ? m_group->before : m_group->now;
}

void AnimationController::LeaveGroup() {
    Group* g = m_group;
    if (!g) return;
    // Has to come first, as PlayheadNow reads the group this function is about to leave.
    m_playhead = PlayheadNow();
    size_t tracks = g->Tracks();
    g->members[m_groupSlot] = nullptr;
    // WriteGroup goes by the targets and does not look at the members, so a target left set would
    // keep moving an object whose controller has gone.
    for (size_t i = 0; i < tracks; ++i) g->targets[m_groupSlot * tracks + i].Reset();
    m_group = nullptr;
    // The last member to leave retires the group, but `g` stays readable until the next pass
    // begins.
    if (++g->left == g->members.size()) Live().Retire(*g);
}

void AnimationController::Split() {
    if (!m_group) return;
    const Registry& live = Live();
    // Worked out before leaving, while m_group is still known. If the turn is already over, the
    // new group counts as advanced; if not, 0 lets a later pass start from the old playhead and
    // still find the events in between.
    uint64_t advanced =
        live.inPass && m_group->pass == live.passNumber && m_advancedPass == live.passNumber
            ? live.passNumber
            : 0;
    LeaveGroup();
    if (m_running && m_registered) Join(true, advanced);
}

void AnimationController::AdvanceGroup(Group& g, uint64_t pass) {
    // The first member to have its turn advances the group for all; later ones find the number set
    // and use the same poses and due events.
    if (g.pass == pass) return;
    g.pass = pass;
    g.before = g.now;
    const AnimationState& state = *g.state;
    double length = g.length;
    double now = g.key.unscaled ? Time::UnscaledNow() : Time::Now();
    // Computed from the start time rather than summed from frame steps, so rounding errors do not
    // build up; a clock reading before the start counts as 0.
    double elapsed = std::max(0.0, now - g.key.start);
    bool ends = !state.loop || length <= 0;
    // As for tweens: a float length (0.15f is a bit over 0.15) must not cost a frame.
    if (ends && elapsed + 1e-6 >= length) elapsed = length;
    g.now.elapsed = elapsed;
    // `before` keeps the old flag, so events exactly at the starting time are included in the
    // FindDue call below and not in later ones.
    g.now.fresh = false;
    g.now.atEnd = ends && elapsed >= length;
    float local = LoopTime(elapsed, g.now.loopStart, length, state.loop);
    for (size_t i = 0; i < state.tracks.size(); ++i) {
        const AnimationTrack& track = state.tracks[i];
        Group::Pose& pose = g.poses[i];
        pose.value = track.Sample(local);
        // The conversion to a quaternion is done once here instead of once per member.
        if (track.property == AnimatedProperty::LocalEulerAngles)
            pose.turn = Quaternion::Euler(pose.value);
    }
    // Uses elapsed time that does not wrap, so events on both sides of a loop boundary come out in
    // order.
    FindDue(state, g.before.elapsed, elapsed, g.before.fresh, g.due);
}

// Writes one track at a time to all members, going by the targets alone, so it suits pure groups,
// the ones that have them.
void AnimationController::WriteGroup(Group& g) {
    if (g.left * 2 > g.members.size()) g.CloseUp();
    size_t tracks = g.poses.size();
    size_t n = g.members.size();
    for (size_t t = 0; t < tracks; ++t) {
        // Starts at the first member's target for this track and goes on by one stride per member:
        // with two tracks, track 1 uses entries 1, 3 and 5. Unset entries belong to members that
        // left or to tracks without an object, and are passed over.
        const Ref<engine::Transform>* target = g.targets.data() + t;
        const Group::Pose pose = g.poses[t];  // a local: the writes cannot touch it
        switch (g.state->tracks[t].property) {
            case AnimatedProperty::LocalPosition:
                for (size_t m = 0; m < n; ++m, target += tracks)
                    if (engine::Transform* x = target->Get()) x->SetLocalPosition(pose.value);
                break;
            case AnimatedProperty::LocalScale:
                for (size_t m = 0; m < n; ++m, target += tracks)
                    if (engine::Transform* x = target->Get()) x->SetLocalScale(pose.value);
                break;
            case AnimatedProperty::LocalEulerAngles:
                for (size_t m = 0; m < n; ++m, target += tracks)
                    if (engine::Transform* x = target->Get()) x->SetLocalRotation(pose.turn);
                break;
            default:
                break;  // not in a pure group
        }
    }
}

// Ends a pure group for all its members at once, where LeaveGroup would empty the places one by
// one. Each member keeps the final playhead, so StateTime still gives the end of the state
// afterwards.
void AnimationController::EndGroup(Group& g) {
    for (AnimationController* c : g.members) {
        if (!c) continue;
        c->m_playhead = g.now;
        c->m_running = false;
        c->m_group = nullptr;
    }
    g.DropMembers();
    Live().Retire(g);
}

// ---- the controller -----------------------------------------------------------------------

void AnimationController::Describe(TypeBuilder<AnimationController>& type) {
    // The names that scene data uses. A method registered here can also be called by name from
    // event lists and from animation events on the same object.
    type.Field("states", &AnimationController::m_states);
    type.Field("defaultState", &AnimationController::m_defaultState);
    type.Field("unscaledTime", &AnimationController::m_unscaledTime);
    type.Method("Play", &AnimationController::Play);
    type.Method("PlayCurrent", &AnimationController::PlayCurrent);
    type.Method("Stop", &AnimationController::Stop);
}

AnimationController::~AnimationController() {
    // A pass that takes turns walks its own copy of the plain pointers, which Unregister does not
    // touch, so a controller destroyed meanwhile has to clear its entry there.
    Registry& live = Live();
    if (live.inPass) {
        // Its place in the pass: where it was registered when the pass began.
        size_t at = m_leftPass == live.passNumber ? m_leftSlot
                    : m_registered                ? m_liveSlot
                                                  : LiveList<AnimationController>::kNone;
        // The comparison leaves the entry alone unless it really is this controller's; one
        // registered after the pass began has no place in the copy.
        if (at < live.pass.size() && live.pass[at] == this) live.pass[at] = nullptr;
    }
    LeaveGroup();
    Unregister();
}

const std::vector<AnimationState>& AnimationController::States() const {
    static const std::vector<AnimationState> none;
    return m_states ? *m_states : none;
}

int AnimationController::FindState(const std::string& name) const {
    const std::vector<AnimationState>& states = States();
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

void AnimationController::AddState(AnimationState state) {
    // Noted before leaving, for the same reasons as in Split: a playing controller goes back into
    // a group of its own, at the playhead it had and with its turn counted as it was.
    bool grouped = m_group != nullptr;
    Registry& live = Live();
    uint64_t advanced = grouped && live.inPass && m_group->pass == live.passNumber &&
                                m_advancedPass == live.passNumber
                            ? live.passNumber
                            : 0;
    LeaveGroup();
    // Shared with other controllers or a group: change a copy. Alone, it may change in place,
    // having been made mutable (the field reader and this make them so).
    if (!m_states || m_states.use_count() > 1)
        m_states = std::make_shared<std::vector<AnimationState>>(States());
    auto& states = const_cast<std::vector<AnimationState>&>(*m_states);
    // An existing state is replaced in place and a new one goes at the end, so the other indexes
    // hold and m_current keeps its meaning.
    int i = FindState(state.name);
    if (i >= 0) {
        states[i] = std::move(state);
        if (i == m_current) m_running = false;  // its bindings are stale; Play again
    } else {
        states.push_back(std::move(state));
    }
    if (grouped && m_running && m_registered) Join(true, advanced);
}

void AnimationController::SetUnscaledTime(bool unscaled) {
    m_unscaledTime = unscaled;
    // A group runs on one clock, so a member that changes clocks has to go on alone. A controller
    // without a group just keeps the flag for its next start.
    if (m_group && m_group->key.unscaled != unscaled) Split();
}

const std::string& AnimationController::CurrentState() const {
    static const std::string none;
    return m_current >= 0 ? States()[m_current].name : none;
}

float AnimationController::StateTime() const {
    if (m_current < 0) return 0;
    const AnimationState& state = States()[m_current];
    float length = state.Length();
    double elapsed = PlayheadNow().elapsed;
    if (state.loop && length > 0)
        return static_cast<float>(std::fmod(elapsed, static_cast<double>(length)));
    return static_cast<float>(std::min(elapsed, static_cast<double>(length)));
}

double AnimationController::Now() const {
    return m_unscaledTime ? Time::UnscaledNow() : Time::Now();
}

// An unknown name leaves whatever is playing untouched. Naming the state already playing starts it
// again from 0.
void AnimationController::Play(const std::string& stateName) {
    int i = FindState(stateName);
    if (i < 0) {
        Log::Warning("animation controller on '" + Owner().Name() + "' has no state '" + stateName +
                     "'");
        return;
    }
    Start(i);
}

void AnimationController::PlayCurrent() {
    if (m_current >= 0) {
        Start(m_current);
        return;
    }
    // Falls back to the first state when no default is named. The size test below covers an empty
    // list, where index 0 would be out of range.
    int i = m_defaultState.empty() ? 0 : FindState(m_defaultState);
    if (i >= 0 && i < static_cast<int>(States().size())) Start(i);
}

// Leaves the objects in the pose last written and keeps m_current, so PlayCurrent starts the same
// state again from 0.
void AnimationController::Stop() {
    LeaveGroup();
    m_running = false;
}

void AnimationController::Start(int state) {
    // Comes before the new values are set, because leaving copies the group's playhead into
    // m_playhead and would overwrite the fresh one.
    LeaveGroup();
    m_current = state;
    m_length = States()[state].Length();
    m_start = Now();
    m_playhead = Playhead{0, 0, true, false};
    m_running = true;
    // Kept in a local to compare after the start pose: writing an active track may run code that
    // calls Start again, and then the inner call has done the joining.
    uint64_t generation = ++m_generation;
    // Allows each missing event method one error per start, instead of one for the controller's
    // whole life.
    m_warnedEvents.reset();
    Bind();
    // Writes the pose at once, so the objects do not keep their old look until the next pass. A
    // disabled controller writes nothing here; OnEnabled starts it afresh.
    if (IsActiveAndEnabled()) {
        Ref<AnimationController> self(this);
        Apply(0);
        if (!self) return;  // its start pose destroyed it
    }
    // Unless the start pose played another state, stopped or disabled it.
    if (m_generation == generation && m_running && m_registered && !m_group) Join(false, 0);
}

// Resolves each track's path and component once per start, so that passes need no searches by
// name. An object renamed or moved later stays bound until the next start.
void AnimationController::Bind() {
    const AnimationState& state = States()[m_current];
    // One entry per track at the same index, since Apply, ApplyGroup and Join pair them by number.
    // A track that fails to bind keeps its entry with no object, which makes them skip it.
    m_bindings.assign(state.tracks.size(), {});
    for (size_t i = 0; i < state.tracks.size(); ++i) {
        const AnimationTrack& track = state.tracks[i];
        engine::Transform* t = track.path.empty() ? &Transform() : Transform().Find(track.path);
        auto warn = [&](const std::string& what) {
            Log::Warning("animation state '" + state.name + "' on '" + Owner().Name() +
                         "': " + what + "; its " + NameOf(track.property) + " track is skipped");
        };
        if (!t) {
            warn("no child '" + track.path + "'");
            continue;
        }
        Binding& b = m_bindings[i];
        b.object = Ref<SceneObject>(t->Owner());
        if (IsComponentProperty(track.property)) {
            const AnimatedComponent& animated = ComponentOf(track.property);
            // `find` looks on the object itself as the installer defined it. Without a component
            // the object is cleared again below, so one test of `object` covers both failures.
            if (animated.find) b.component = Ref<Component>(animated.find(t->Owner()));
            if (!b.component) {
                warn("'" + t->Owner().Name() + "' has no " +
                     (animated.find ? animated.what : "component for such a track"));
                b.object.Reset();
            }
        }
    }
}

// Samples and writes the tracks for this controller alone, which Start needs because it has no
// group yet. It stops at once when a write has played another state, as the bindings then belong
// to that one.
void AnimationController::Apply(float time) {
    // Held: a call from an active track may replace the states.
    SharedAnimationStates states = m_states;
    const AnimationState& state = (*states)[m_current];
    uint64_t generation = m_generation;
    for (size_t i = 0; i < state.tracks.size() && i < m_bindings.size(); ++i) {
        if (!m_bindings[i].object) continue;
        const AnimationTrack& track = state.tracks[i];
        if (!WritePose(track, m_bindings[i], track.Sample(time), nullptr, generation)) return;
    }
}

// The counterpart of Apply for poses already sampled. It reads the state from the group, which
// keeps it alive even if a call replaces this controller's states.
void AnimationController::ApplyGroup(const Group& g) {
    const AnimationState& state = *g.state;
    uint64_t generation = m_generation;
    for (size_t i = 0; i < state.tracks.size() && i < m_bindings.size(); ++i) {
        if (!m_bindings[i].object) continue;
        if (!WritePose(state.tracks[i], m_bindings[i], g.poses[i].value, &g.poses[i].turn,
                       generation))
            return;
    }
}

// Returns false when the write has played another state; `b` may then refer to a replaced binding,
// so the caller has to stop. `turn` is the ready-made rotation of a group, or null to convert the
// angles in `v`.
bool AnimationController::WritePose(const AnimationTrack& track, Binding& b, const Vector3& v,
                                    const Quaternion* turn, uint64_t generation) {
    SceneObject& o = *b.object;
    switch (track.property) {
        case AnimatedProperty::LocalPosition:
            o.Transform().SetLocalPosition(v);
            break;
        case AnimatedProperty::LocalScale:
            o.Transform().SetLocalScale(v);
            break;
        case AnimatedProperty::LocalEulerAngles:
            if (turn)
                o.Transform().SetLocalRotation(*turn);
            else
                o.Transform().SetLocalEulerAngles(v);
            break;
        case AnimatedProperty::AnchoredPosition:
        case AnimatedProperty::Alpha:
            if (b.component) ComponentOf(track.property).apply(*b.component, v);
            break;
        case AnimatedProperty::Active: {
            // Keys give exactly 0 or 1, but a curve can give anything between, so the middle
            // decides: 0.5 is on and 0.49 is off.
            bool on = v.x >= 0.5f;
            // Calls SetActive just on a change, so the code that reacts to switching does not run
            // in every frame.
            if (o.IsActiveSelf() != on) o.SetActive(on);
            // The bindings are another state's once that call played one.
            if (m_generation != generation) return false;
            break;
        }
    }
    return true;
}

// Calls the method on each component of the owner that has it. Returns false when this controller
// must not go on, perhaps because it no longer exists, so the caller may not touch its members
// after that.
bool AnimationController::FireEvent(const AnimationEvent& event) {
    Ref<AnimationController> self(this);
    uint64_t generation = m_generation;
    // Collected before the first call, because a call may add or remove components while the list
    // is being walked. The references turn null for components destroyed by an earlier call.
    std::vector<Ref<Component>> targets;
    const TypeRegistry& registry = TypeRegistry::Get();
    for (auto& c : Owner().Components()) {
        const TypeInfo* info = registry.FindFor(*c);
        if (info && info->FindMethod(event.method)) targets.emplace_back(c.get());
    }
    if (targets.empty()) {
        // Allocated at the first missing method, so controllers without that problem pay just for
        // a pointer.
        if (!m_warnedEvents) m_warnedEvents = std::make_unique<std::vector<std::string>>();
        if (std::find(m_warnedEvents->begin(), m_warnedEvents->end(), event.method) ==
            m_warnedEvents->end()) {
            m_warnedEvents->push_back(event.method);
            Log::Error("animation event '" + event.method + "' of state '" + CurrentState() +
                       "' on '" + Owner().Name() + "': no component has that method");
        }
        // A missing method does not interrupt playback, so the other due events still fire.
        return true;
    }
    for (auto& target : targets) {
        if (target) registry.Invoke(*target, event.method, event.arg);
        // The call may have played another state, disabled or destroyed this controller.
        if (!self || !m_running || m_generation != generation || !IsActiveAndEnabled())
            return false;
    }
    return true;
}

// Fires this pass's events in time order for one member. `due` stays unchanged meanwhile, as the
// group does not advance twice in a pass and is not reused before the next.
bool AnimationController::FireDue(const Group& g) {
    uint64_t generation = m_generation;
    for (const Due& d : g.due) {
        // Copied: a call may replace the states.
        AnimationEvent event = States()[m_current].events[d.index];
        // The order of the two tests matters: after a false result the controller may be
        // destroyed, and m_generation is then not read.
        if (!FireEvent(event) || m_generation != generation) return false;
    }
    return true;
}

void AnimationController::AdvanceInGroup(uint64_t pass) {
    Group* g = m_group;
    AdvanceGroup(*g, pass);
    // Set before any pose is written, so code called from here on that asks for this controller's
    // time gets the new playhead.
    m_advancedPass = pass;
    uint64_t generation = m_generation;
    ApplyGroup(*g);
    // An active track switched it off, or its call played another state.
    if (!m_running || !IsActiveAndEnabled() || m_generation != generation) return;
    if (!g->due.empty()) {
        Ref<AnimationController> self(this);
        // The local `g` is used, not m_group: a call may have moved this controller to another
        // group, but the old one is kept until the next pass.
        if (!FireDue(*g)) return;
        if (!self || m_generation != generation) return;
    }
    // Reads m_group again, since a call may have stopped this controller or split it off; the new
    // group took over the playhead, including its end mark.
    if (m_group && m_group->now.atEnd) {
        // Leaves alone instead of ending the group, because other members may still have to take
        // their turn for the last pose and events.
        LeaveGroup();
        m_running = false;
    }
}

void AnimationController::AdvanceAll() {
    Registry& live = Live();
    // Before the pass begins, as the groups it recycles are ones that the previous pass may have
    // been reading up to its end.
    live.Sweep();
    live.joinable.clear();  // what starts from now on starts after this pass
    uint64_t pass = ++live.passNumber;
    const std::vector<AnimationController*>& now = live.list.Items();  // closes up the list
    live.inPass = true;
    // Inactive controllers need no test on this path, since OnDisabled has taken them out of their
    // groups.
    if (live.impure == 0) {
        // Nothing a group does calls other code: one sample and one write per group.
        for (size_t i = 0, n = live.groups.size(); i < n; ++i) {
            Group& g = *live.groups[i];
            if (g.retired) continue;
            AdvanceGroup(g, pass);
            // Every group is written before it may end, so a state that finishes in this pass
            // still leaves its last pose on the objects.
            WriteGroup(g);
            if (g.now.atEnd) EndGroup(g);
        }
        live.inPass = false;
        return;
    }
    // Events and active tracks call other code, which may watch any pose: every controller
    // takes its turn in registration order, the groups sampled once. A pass sees the
    // controllers of its start, as a copy: a call may add, remove or destroy controllers. The
    // copy's storage is kept from frame to frame.
    live.pass.assign(now.begin(), now.end());
    live.list.HoldPlaces(true);  // the pass finds a controller at its place in the list
    for (size_t i = 0; i < live.pass.size(); ++i) {
        AnimationController* c = live.pass[i];
        // Empty if the controller was destroyed earlier in this pass; without a group it is
        // stopped, finished or not playing.
        if (!c || !c->m_group) continue;
        if (c->m_registered && c->IsActiveAndEnabled())
            c->AdvanceInGroup(pass);
        else
            c->Split();  // skipped: it must not move on with the others
    }
    live.list.HoldPlaces(false);
    live.inPass = false;
}

void AnimationController::SetAnimatedComponent(AnimatedProperty property,
                                               AnimatedComponent component) {
    // Other properties are ignored, because their writes do not go through an installed component.
    if (IsComponentProperty(property)) ComponentOf(property) = component;
}

void AnimationController::OnEnabled() {
    // Registered before anything plays, since Start lets just a registered controller join a
    // group.
    if (!m_registered) {
        Live().list.Add(this, m_liveSlot);
        m_registered = true;
    }
    LeaveGroup();
    // Makes PlayCurrent choose the default state, so enabling starts over instead of resuming what
    // played before.
    m_current = -1;
    if (States().empty()) return;
    if (!m_defaultState.empty() && FindState(m_defaultState) < 0) {
        Log::Warning("animation controller on '" + Owner().Name() + "' has no default state '" +
                     m_defaultState + "'");
        return;
    }
    PlayCurrent();
}

// Clears m_running as well as leaving the group, so a callback further up the stack sees that it
// has to stop.
void AnimationController::OnDisabled() {
    m_running = false;
    LeaveGroup();
    Unregister();
}

void AnimationController::Unregister() {
    if (!m_registered) return;
    Registry& live = Live();
    // Keeps the place it had in the pass's copy. A controller disabled, enabled and disabled again
    // in one pass would otherwise record its later place, and the destructor would look at the
    // wrong entry.
    if (live.inPass && m_leftPass != live.passNumber) {  // the first time in this pass
        m_leftPass = live.passNumber;
        m_leftSlot = m_liveSlot;
    }
    live.list.Remove(m_liveSlot);
    m_registered = false;
}

}  // namespace engine
