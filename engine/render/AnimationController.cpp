#include "engine/render/AnimationController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/LiveList.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/reflect/TypeRegistry.h"

namespace engine {

namespace {

struct LiveControllers {
    LiveList<AnimationController> list;
    // The pass of AdvanceAll under way: the controllers registered when it began, in order;
    // one destroyed during the pass is nulled here.
    std::vector<AnimationController*> pass;
    uint64_t passNumber = 0;
    bool inPass = false;
};

LiveControllers& Live() {
    return Runtime::Get<LiveControllers>();
}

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

constexpr size_t kPropertyCount = static_cast<size_t>(AnimatedProperty::Active) + 1;

// What the UI installed for its properties (AnimationController::SetAnimatedComponent).
struct AnimatedComponents {
    AnimatedComponent byProperty[kPropertyCount];
};

AnimatedComponent& ComponentOf(AnimatedProperty p) {
    return Runtime::Get<AnimatedComponents>().byProperty[static_cast<size_t>(p)];
}

bool IsComponentProperty(AnimatedProperty p) {
    return p == AnimatedProperty::AnchoredPosition || p == AnimatedProperty::Alpha;
}

const char* NameOf(AnimatedProperty p) {
    for (auto& e : kProperties)
        if (e.property == p) return e.name;
    return "?";
}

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
            out.z = property == AnimatedProperty::LocalScale ? 1.0f : 0.0f;
            return ReadFloats(j, &out.x, 2, 3, ctx);
        }
    }
}

template <class V>
V Mix(V a, V b, float k) {
    return a + (b - a) * k;
}

}  // namespace

// ---- records ------------------------------------------------------------------------------

float AnimationTrack::LastTime() const {
    float end = keys.empty() ? 0 : keys.back().time;
    for (auto& c : curves) end = std::max(end, c.EndTime());
    return end;
}

Vector3 AnimationTrack::Sample(float time) const {
    if (!curves.empty()) {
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
    const AnimationKey& b = *next;
    const AnimationKey& a = *(next - 1);
    if (step || property == AnimatedProperty::Active) return a.value;
    float k = (time - a.time) / (b.time - a.time);
    return Mix(a.value, b.value, Evaluate(a.ease, k));
}

float AnimationState::Length() const {
    if (length > 0) return length;
    float end = 0;
    for (auto& t : tracks) end = std::max(end, t.LastTime());
    for (auto& e : events) end = std::max(end, e.time);
    return end;
}

Result<void> FieldCodec<AnimationTrack>::Read(DataValue j, AnimationTrack& v, LoadContext& ctx) {
    if (!j.IsObject()) return ctx.Fail("expected a track object");
    AnimationTrack track;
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
        return ctx.Fail("unknown property '" + prop.String() + "'");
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
                        return ctx.Fail("unknown field '" + field + "' of a key");
                    }
                    if (!r) return r;
                }
                if (!haveTime || !haveValue) return ctx.Fail("a key needs a time and a value");
                if (!track.keys.empty() && animationKey.time < track.keys.back().time)
                    return ctx.Fail("keys must be in time order");
                track.keys.push_back(animationKey);
            }
        } else if (key == "curves") {
            auto r = FieldCodec<std::vector<Curve>>::Read(value, track.curves, ctx);
            if (!r) return r;
            size_t most = track.property == AnimatedProperty::Active ||
                                  track.property == AnimatedProperty::Alpha
                              ? 1
                              : (track.property == AnimatedProperty::AnchoredPosition ? 2 : 3);
            size_t least = most == 3 ? 2 : most;
            if (track.curves.size() < least || track.curves.size() > most)
                return ctx.Fail("a " + prop.String() + " track takes " +
                                (least == most
                                     ? std::to_string(most)
                                     : std::to_string(least) + " or " + std::to_string(most)) +
                                " curves, one per component");
        } else {
            return ctx.Fail("unknown field '" + key + "' of a track");
        }
    }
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
            if (value.IsBool())
                event.arg = value.Bool();
            else if (value.IsInt())
                event.arg = static_cast<int>(value.Int());
            else if (value.IsNumber())
                event.arg = static_cast<float>(value.Double());
            else if (value.IsString())
                event.arg = value.String();
            else if (!value.IsNull())
                return ctx.Fail("expected a boolean, number or string argument");
        } else {
            return ctx.Fail("unknown field '" + key + "' of an event");
        }
        if (!r) return r;
    }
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
            return ctx.Fail("unknown field '" + key + "' of a state");
        if (!r) return r;
    }
    if (state.name.empty()) return ctx.Fail("a state needs a name");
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
    std::vector<AnimationState> states(j.Size());
    for (size_t i = 0; i < j.Size(); ++i) {
        PathScope scope(ctx, "[" + std::to_string(i) + "]");
        auto r = FieldCodec<AnimationState>::Read(j[i], states[i], ctx);
        if (!r) return r;
        for (size_t k = 0; k < i; ++k)
            if (states[k].name == states[i].name)
                return ctx.Fail("a second state named '" + states[i].name + "'");
    }
    v = std::move(states);
    return {};
}

// ---- the controller -----------------------------------------------------------------------

void AnimationController::Describe(TypeBuilder<AnimationController>& type) {
    type.Field("states", &AnimationController::m_states);
    type.Field("defaultState", &AnimationController::m_defaultState);
    type.Field("unscaledTime", &AnimationController::m_unscaledTime);
    type.Method("Play", &AnimationController::Play);
    type.Method("PlayCurrent", &AnimationController::PlayCurrent);
    type.Method("Stop", &AnimationController::Stop);
}

AnimationController::~AnimationController() {
    LiveControllers& live = Live();
    if (live.inPass) {
        // Its place in the pass: where it was registered when the pass began.
        size_t at = m_leftPass == live.passNumber ? m_leftSlot
                    : m_registered                ? m_liveSlot
                                                  : LiveList<AnimationController>::kNone;
        if (at < live.pass.size() && live.pass[at] == this) live.pass[at] = nullptr;
    }
    Unregister();
}

int AnimationController::FindState(const std::string& name) const {
    for (size_t i = 0; i < m_states.size(); ++i)
        if (m_states[i].name == name) return static_cast<int>(i);
    return -1;
}

void AnimationController::AddState(AnimationState state) {
    int i = FindState(state.name);
    if (i >= 0) {
        m_states[i] = std::move(state);
        if (i == m_current) m_running = false;  // its bindings are stale; Play again
    } else {
        m_states.push_back(std::move(state));
    }
}

const std::string& AnimationController::CurrentState() const {
    static const std::string none;
    return m_current >= 0 ? m_states[m_current].name : none;
}

float AnimationController::StateTime() const {
    if (m_current < 0) return 0;
    float length = m_states[m_current].Length();
    if (m_states[m_current].loop && length > 0)
        return static_cast<float>(std::fmod(m_elapsed, static_cast<double>(length)));
    return static_cast<float>(std::min(m_elapsed, static_cast<double>(length)));
}

double AnimationController::Now() const {
    return m_unscaledTime ? Time::UnscaledNow() : Time::Now();
}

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
    int i = m_defaultState.empty() ? 0 : FindState(m_defaultState);
    if (i >= 0 && i < static_cast<int>(m_states.size())) Start(i);
}

void AnimationController::Stop() {
    m_running = false;
}

void AnimationController::Start(int state) {
    m_current = state;
    m_length = m_states[state].Length();
    m_loopStart = 0;
    m_start = Now();
    m_elapsed = 0;
    m_fresh = true;
    m_running = true;
    ++m_generation;
    m_warnedEvents.clear();
    Bind();
    if (IsActiveAndEnabled()) Apply(0);
}

void AnimationController::Bind() {
    const AnimationState& state = m_states[m_current];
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
            if (animated.find) b.component = Ref<Component>(animated.find(t->Owner()));
            if (!b.component) {
                warn("'" + t->Owner().Name() + "' has no " +
                     (animated.find ? animated.what : "component for such a track"));
                b.object.Reset();
            }
        }
    }
}

void AnimationController::Apply(float time) {
    const AnimationState& state = m_states[m_current];
    for (size_t i = 0; i < state.tracks.size() && i < m_bindings.size(); ++i) {
        Binding& b = m_bindings[i];
        if (!b.object) continue;
        const AnimationTrack& track = state.tracks[i];
        Vector3 v = track.Sample(time);
        SceneObject& o = *b.object;
        switch (track.property) {
            case AnimatedProperty::LocalPosition:
                o.Transform().SetLocalPosition(v);
                break;
            case AnimatedProperty::LocalScale:
                o.Transform().SetLocalScale(v);
                break;
            case AnimatedProperty::LocalEulerAngles:
                o.Transform().SetLocalEulerAngles(v);
                break;
            case AnimatedProperty::AnchoredPosition:
            case AnimatedProperty::Alpha:
                if (b.component) ComponentOf(track.property).apply(*b.component, v);
                break;
            case AnimatedProperty::Active: {
                bool on = v.x >= 0.5f;
                if (o.IsActiveSelf() != on) o.SetActive(on);
                break;
            }
        }
    }
}

bool AnimationController::FireEvent(const AnimationEvent& event) {
    Ref<AnimationController> self(this);
    uint64_t generation = m_generation;
    std::vector<Ref<Component>> targets;
    const TypeRegistry& registry = TypeRegistry::Get();
    for (auto& c : Owner().Components()) {
        const TypeInfo* info = registry.FindFor(*c);
        if (info && info->FindMethod(event.method)) targets.emplace_back(c.get());
    }
    if (targets.empty()) {
        if (std::find(m_warnedEvents.begin(), m_warnedEvents.end(), event.method) ==
            m_warnedEvents.end()) {
            m_warnedEvents.push_back(event.method);
            Log::Error("animation event '" + event.method + "' of state '" + CurrentState() +
                       "' on '" + Owner().Name() + "': no component has that method");
        }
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

bool AnimationController::FireEvents(double from, double to, bool includeFrom) {
    const AnimationState& state = m_states[m_current];
    if (state.events.empty()) return true;
    double length = state.Length();
    struct Due {
        double at;
        size_t index;
    };
    std::vector<Due> due;
    if (state.loop && length > 0) {
        auto firstLoop = static_cast<int64_t>(std::floor(from / length));
        auto lastLoop = static_cast<int64_t>(std::floor(to / length));
        lastLoop = std::min(lastLoop, firstLoop + 1000);  // a stall of many short loops
        for (int64_t loop = firstLoop; loop <= lastLoop; ++loop)
            for (size_t i = 0; i < state.events.size(); ++i) {
                double at = loop * length + state.events[i].time;
                if ((at > from || (includeFrom && at >= from)) && at <= to) due.push_back({at, i});
            }
    } else {
        for (size_t i = 0; i < state.events.size(); ++i) {
            double at = state.events[i].time;
            if ((at > from || (includeFrom && at >= from)) && at <= to) due.push_back({at, i});
        }
    }
    std::stable_sort(due.begin(), due.end(),
                     [](const Due& a, const Due& b) { return a.at < b.at; });
    uint64_t generation = m_generation;
    for (auto& d : due) {
        // Copied: a call may replace the states.
        AnimationEvent event = m_states[m_current].events[d.index];
        if (!FireEvent(event) || m_generation != generation) return false;
    }
    return true;
}

void AnimationController::Advance() {
    if (m_current < 0 || !m_running) return;
    const AnimationState& state = m_states[m_current];
    double length = m_length;
    double elapsed = std::max(0.0, Now() - m_start);
    bool ends = !state.loop || length <= 0;
    // As for tweens: a float length (0.15f is a bit over 0.15) must not cost a frame.
    if (ends && elapsed + 1e-6 >= length) elapsed = length;
    double from = m_elapsed;
    bool fresh = m_fresh;
    m_elapsed = elapsed;
    m_fresh = false;
    Apply(LocalTime());
    if (!m_running || !IsActiveAndEnabled()) return;  // an active track switched it off
    if (!state.events.empty()) {
        uint64_t generation = m_generation;
        Ref<AnimationController> self(this);
        if (!FireEvents(from, elapsed, fresh)) return;
        if (!self || m_generation != generation) return;
    }
    if (ends && elapsed >= length) m_running = false;
}

float AnimationController::LocalTime() {
    double length = m_length;
    if (!m_states[m_current].loop || length <= 0)
        return static_cast<float>(std::min(m_elapsed, length));
    // fmod(elapsed, length) without its cost in most frames: the start of the loop under way is
    // a whole number (below 2^28) of float lengths, which a double holds exactly, so the
    // difference is exact and equals fmod's.
    if (m_elapsed >= length * 268435456.0) return static_cast<float>(std::fmod(m_elapsed, length));
    double local = m_elapsed - m_loopStart;
    if (!(local >= 0 && local < length)) {
        m_loopStart = m_elapsed - std::fmod(m_elapsed, length);
        local = m_elapsed - m_loopStart;
    }
    return static_cast<float>(local);
}

void AnimationController::AdvanceAll() {
    LiveControllers& live = Live();
    const std::vector<AnimationController*>& now = live.list.Items();
    // A pass sees the controllers of its start, as a copy: a call from an event may add,
    // remove or destroy controllers. The copy's storage is kept from frame to frame.
    live.pass.assign(now.begin(), now.end());
    ++live.passNumber;
    live.inPass = true;
    for (size_t i = 0; i < live.pass.size(); ++i) {
        AnimationController* c = live.pass[i];
        if (c && c->m_registered && c->IsActiveAndEnabled()) c->Advance();
    }
    live.inPass = false;
}

void AnimationController::SetAnimatedComponent(AnimatedProperty property,
                                               AnimatedComponent component) {
    if (IsComponentProperty(property)) ComponentOf(property) = component;
}

void AnimationController::OnEnabled() {
    if (!m_registered) {
        Live().list.Add(this, m_liveSlot);
        m_registered = true;
    }
    m_current = -1;
    if (m_states.empty()) return;
    if (!m_defaultState.empty() && FindState(m_defaultState) < 0) {
        Log::Warning("animation controller on '" + Owner().Name() + "' has no default state '" +
                     m_defaultState + "'");
        return;
    }
    PlayCurrent();
}

void AnimationController::OnDisabled() {
    m_running = false;
    Unregister();
}

void AnimationController::Unregister() {
    if (!m_registered) return;
    LiveControllers& live = Live();
    if (live.inPass && m_leftPass != live.passNumber) {  // the first time in this pass
        m_leftPass = live.passNumber;
        m_leftSlot = m_liveSlot;
    }
    live.list.Remove(m_liveSlot);
    m_registered = false;
}

}  // namespace engine
