/*
 * These tests drive an AnimationController through states written as JSON, stepping the engine by
 * hand and comparing the resulting poses, event calls and state names with worked-out values. A
 * test normally has the fixture build an object whose fields are read before its lifecycle starts,
 * then alternates engine steps or play calls with checks. Event calls land in a receiver component
 * on the same object, and the fixture keeps a pointer to it so that a test can see what fired and
 * when. The malformed-data cases skip that build and call the reader directly, since they need its
 * error text. Expected values depend on the total time stepped since the state was last played.
 */
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/AnimationController.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/LayoutRect.h"
#include "support/DataText.h"

using namespace engine;

namespace {

// Target for the events in the JSON below, whose "method" strings match the names registered in
// Describe. Hit records the time of the frame that delivers the event, not the time written in the
// state: an event at 0.1 reached by 0.04 s steps is logged as 0.12.
class Receiver final : public Behaviour {
public:
    static void Describe(TypeBuilder<Receiver>& type) {
        type.Method("Hit", &Receiver::Hit);
        type.Method("Say", &Receiver::Say);
        type.Method("SwitchToIdle", &Receiver::SwitchToIdle);
        type.Method("ClearWorld", &Receiver::ClearWorld);
    }
    std::vector<double> hits;
    std::vector<std::string> said;
    void Hit() { hits.push_back(Time::Now()); }
    void Say(std::string s) { said.push_back(std::move(s)); }
    // Runs from inside the controller's own event handling, so it replaces the state whose events
    // are being fired. It needs a controller on the same object, with a state named "Idle".
    void SwitchToIdle() { GetComponent<AnimationController>()->Play("Idle"); }
    // Destroys the object this receiver sits on while the call is still running, so nothing here
    // may touch a member afterwards.
    void ClearWorld() { World::Get().Clear(); }
};

struct AnimationFixture : ::testing::Test {
    // GoogleTest constructs a new fixture for each test, so `runtime` already exists when this
    // runs. Receiver must be registered before Make adds one.
    void SetUp() override {
        InstallEngineSystems();
        TypeRegistry::Get().Add<Receiver>("AnimTestReceiver");
    }
    Runtime runtime;

    // An object with a controller read from `statesJson`, built like a scene object: fields
    // first, then its lifecycle. `children` are made under it, inactive when named with '!'.
    AnimationController& Make(const std::string& statesJson, const std::string& defaultState = "",
                              std::vector<std::string> children = {}) {
        World& w = World::Get();
        SceneObject& o = w.CreateUnbuilt("panel", w.CurrentSceneId());
        for (auto& name : children) {
            // The mark is stripped from the name, so "!Badge" becomes a child that tracks and Find
            // address as "Badge".
            bool inactive = name[0] == '!';
            SceneObject& c = w.CreateUnbuilt(inactive ? name.substr(1) : name, w.CurrentSceneId());
            c.Transform().SetParent(&o.Transform(), false);
            if (inactive) c.SetActive(false);
        }
        receiver = &o.AddComponent<Receiver>();
        auto& controller = o.AddComponent<AnimationController>();
        auto r = Read(controller, statesJson, defaultState);
        // An ASSERT would not compile here, because it returns without a value and Make returns a
        // reference. A failed read is therefore reported and the build goes on.
        EXPECT_TRUE(r) << r.ErrorText();
        // Building comes after the read because enabling starts the default state and writes its
        // first pose. Built earlier, the controller would come on with no states to play.
        w.Build(o);
        return controller;
    }
    // Reads through the reflected fields and returns the first failure. An empty `defaultState`
    // leaves that field unread, in which case the first listed state plays.
    static Result<void> Read(AnimationController& c, const std::string& statesJson,
                             const std::string& defaultState = "") {
        const TypeInfo* info = TypeRegistry::Get().Find("AnimationController");
        PlainLoadContext ctx("scene.json, object 'panel'");
        PathScope scope(ctx, "states");
        auto r = info->FindField("states")->read(&c, DataText(statesJson).Root(), ctx);
        if (!r || defaultState.empty()) return r;
        // The name is wrapped in quotes to form a JSON string but is not escaped, so it must not
        // contain quotes or backslashes.
        return info->FindField("defaultState")
            ->read(&c, DataText("\"" + defaultState + "\"").Root(), ctx);
    }
    static void Steps(int n, double dt) {
        for (int i = 0; i < n; ++i) Engine::Get().Step(dt);
    }
    // Points at the receiver of the latest Make call and does not own it; it is invalid once that
    // object is destroyed.
    Receiver* receiver = nullptr;
};

// With no "length" given, the state ends at its last key, 0.15 s, which is three steps of 0.05.
// The values have two components, so z keeps its value of 1.
constexpr const char* kPop = R"([{ "name": "Pop", "tracks": [ { "property": "localScale",
    "keys": [ { "time": 0, "value": [0, 0], "ease": "OutBack" }, { "time": 0.15, "value": [1, 1] } ] } ] }])";

}  // namespace

TEST_F(AnimationFixture, ScalePopOvershootsAndEndsExactly) {
    AnimationController& c = Make(kPop);
    engine::Transform& t = c.Owner().Transform();
    EXPECT_EQ(t.LocalScale(), (Vector3{0, 0, 1}));  // the start pose is set on enable
    EXPECT_TRUE(c.IsPlaying());
    Engine::Get().Step(0.05);
    // 0.05 of 0.15 s is a third of the way between the keys, and scale runs from 0 to 1, so the
    // eased fraction is itself the expected scale.
    EXPECT_NEAR(t.LocalScale().x, Evaluate(Ease::OutBack, 1 / 3.0f), 1e-4f);
    Engine::Get().Step(0.05);
    EXPECT_GT(t.LocalScale().x, 1.0f);
    EXPECT_EQ(t.LocalScale().z, 1.0f);
    // The third step reaches the last key. The comparison after it is exact, so the final pose has
    // to be the key's own value and not a close result of the easing.
    Engine::Get().Step(0.05);
    EXPECT_EQ(t.LocalScale(), (Vector3{1, 1, 1}));
    EXPECT_FALSE(c.IsPlaying());
    t.SetLocalScale({3, 3, 3});  // a finished state stops writing
    Steps(3, 0.05);
    EXPECT_EQ(t.LocalScale(), (Vector3{3, 3, 3}));
}

TEST_F(AnimationFixture, EventsFireOnceEachAtTheirTime) {
    // The events are listed out of time order on purpose of the check: 0.1 comes before 0, yet
    // "start" must arrive first.
    AnimationController& c = Make(R"([{ "name": "Show", "length": 0.3, "events": [
        { "time": 0.1, "method": "Hit" }, { "time": 0, "method": "Say", "arg": "start" },
        { "time": 0.3, "method": "Say", "arg": "end" } ] }])");
    Steps(2, 0.04);
    EXPECT_TRUE(receiver->hits.empty());
    EXPECT_EQ(receiver->said, std::vector<std::string>{"start"});
    Engine::Get().Step(0.04);  // 0.12: crosses 0.1
    ASSERT_EQ(receiver->hits.size(), 1u);
    EXPECT_NEAR(receiver->hits[0], 0.12, 1e-9);
    // Runs on to 0.52 s, well past the 0.3 s length. No frame lands on 0.3, so the "end" event has
    // to fire in the frame from 0.28 to 0.32, and just once.
    Steps(10, 0.04);
    EXPECT_EQ(receiver->hits.size(), 1u);
    EXPECT_EQ(receiver->said, (std::vector<std::string>{"start", "end"}));
    c.PlayCurrent();  // a restart fires them again
    // 0.2 s into the replay: past the event at 0.1, short of the one at 0.3.
    Steps(5, 0.04);
    EXPECT_EQ(receiver->hits.size(), 2u);
}

TEST_F(AnimationFixture, LoopingEventsFireEveryLoopAndMayChangeTheState) {
    AnimationController& c = Make(
        R"([{ "name": "Spin", "length": 0.2, "loop": true, "events": [{ "time": 0, "method": "Hit" }] },
                 { "name": "Blink", "length": 0.5, "events": [{ "time": 0.25, "method": "SwitchToIdle" },
                                                            { "time": 0.3, "method": "Hit" }] },
                 { "name": "Idle", "loop": true, "tracks": [] }])");
    Steps(25, 0.02);  // 0.5 s: loops start at 0, 0.2, 0.4
    EXPECT_EQ(receiver->hits.size(), 3u);
    EXPECT_TRUE(c.IsPlaying());

    receiver->hits.clear();
    c.Play("Blink");
    // The event at 0.25 switches to "Idle" before the one at 0.3 is reached, so the rest of
    // Blink's events are dropped and no hit is logged.
    Engine::Get().Step(0.5);  // passes both events in one frame; the switch wins
    EXPECT_EQ(c.CurrentState(), "Idle");
    EXPECT_TRUE(receiver->hits.empty());
}

TEST_F(AnimationFixture, ActiveTrackOnAChildPath) {
    AnimationController& c = Make(R"([{ "name": "Reveal", "tracks": [
        { "path": "Badge", "property": "active",
          "keys": [ { "time": 0, "value": false }, { "time": 0.2, "value": true } ] },
        { "path": "Missing/Child", "property": "localPosition", "keys": [ { "time": 0, "value": [1, 2] } ] } ] }])",
                                  "", {"!Badge"});
    SceneObject& badge = c.Transform().Find("Badge")->Owner();
    // At 0.1 s the track is halfway between its keys; a boolean is not blended, so the first key's
    // false still holds.
    Steps(5, 0.02);
    EXPECT_FALSE(badge.IsActiveSelf());
    Steps(5, 0.02);  // 0.2 s
    EXPECT_TRUE(badge.IsActiveSelf());
    EXPECT_FALSE(c.IsPlaying());

    // Capturing starts just before the replay, which shows that paths are looked up again on each
    // play. The badge also goes inactive without a step, because playing writes the start pose at
    // once.
    LogCapture log;
    c.PlayCurrent();
    EXPECT_FALSE(badge.IsActiveSelf());
    EXPECT_TRUE(
        log.ContainsSubstring("no child 'Missing/Child'; its localPosition track is skipped"));
}

TEST_F(AnimationFixture, PlayByNameDefaultStateAndDisabling) {
    AnimationController& c = Make(R"([
        { "name": "Hide", "tracks": [ { "property": "localPosition",
            "keys": [ { "time": 0, "value": [0, 0] }, { "time": 1, "value": [-10, 0] } ] } ] },
        { "name": "Show", "tracks": [ { "property": "localPosition",
            "keys": [ { "time": 0, "value": [10, 0] }, { "time": 1, "value": [0, 0] } ] } ] } ])",
                                  "Show");
    engine::Transform& t = c.Transform();
    // "Show" is listed second, so the default state's name must win over list order.
    EXPECT_EQ(c.CurrentState(), "Show");
    Steps(5, 0.1);
    EXPECT_NEAR(t.LocalPosition().x, 5.0f, 1e-4f);

    c.Play("Hide");
    EXPECT_EQ(t.LocalPosition().x, 0.0f);
    Steps(2, 0.1);
    EXPECT_NEAR(t.LocalPosition().x, -2.0f, 1e-4f);

    LogCapture log;
    // An unknown name is logged and leaves the current state in place.
    c.Play("Fly");
    EXPECT_TRUE(log.ContainsSubstring("has no state 'Fly'"));
    EXPECT_EQ(c.CurrentState(), "Hide");

    c.SetEnabled(false);  // holds its pose
    Steps(3, 0.1);
    EXPECT_NEAR(t.LocalPosition().x, -2.0f, 1e-4f);
    c.SetEnabled(true);  // the default state from its start
    EXPECT_EQ(c.CurrentState(), "Show");
    EXPECT_EQ(t.LocalPosition().x, 10.0f);
    // Deactivating the owner must act like disabling the controller: the three steps add no time,
    // and coming back restarts the default state.
    c.Owner().SetActive(false);
    Steps(3, 0.1);
    c.Owner().SetActive(true);
    EXPECT_EQ(t.LocalPosition().x, 10.0f);
    EXPECT_FLOAT_EQ(c.StateTime(), 0.0f);
}

TEST_F(AnimationFixture, UiTracksAndCurves) {
    AnimationController& c = Make(R"([{ "name": "Slide", "tracks": [
        { "path": "Card", "property": "anchoredPosition",
          "keys": [ { "time": 0, "value": [100, 5] }, { "time": 1, "value": [0, 5] } ] },
        { "path": "Card", "property": "alpha", "step": true,
          "keys": [ { "time": 0, "value": 0 }, { "time": 0.5, "value": 1 } ] },
        { "property": "localPosition", "curves": [
          { "keys": [ { "time": 0, "value": 0, "outTangent": 2 }, { "time": 1, "value": 2, "inTangent": 2 } ] },
          { "keys": [ { "time": 0, "value": 7 } ] } ] } ] }])",
                                  "", {"Card"});
    SceneObject& card = c.Transform().Find("Card")->Owner();
    // Components added after the controller's start: play again to bind them.
    auto& rect = card.AddComponent<LayoutRect>();
    auto& group = card.AddComponent<CanvasGroup>();
    c.PlayCurrent();
    EXPECT_EQ(rect.AnchoredPosition(), (Vector2{100, 5}));
    EXPECT_EQ(group.Alpha(), 0.0f);
    Steps(4, 0.1);
    // At 0.4 s the card has gone 40 of the 100 units from 100 to 0, leaving 60.
    EXPECT_NEAR(rect.AnchoredPosition().x, 60.0f, 1e-3f);
    EXPECT_EQ(group.Alpha(), 0.0f);  // held until the next key
    // Both tangents are 2 and the value rises by 2 in one second, so the curve is a straight line:
    // 2 * 0.4 = 0.8. The y curve has a single key and stays at 7.
    EXPECT_NEAR(c.Transform().LocalPosition().x, 0.8f, 1e-4f);
    EXPECT_EQ(c.Transform().LocalPosition().y, 7.0f);
    Steps(6, 0.1);
    EXPECT_EQ(rect.AnchoredPosition(), (Vector2{0, 5}));
    EXPECT_EQ(group.Alpha(), 1.0f);
    EXPECT_NEAR(c.Transform().LocalPosition().x, 2.0f, 1e-5f);
}

TEST_F(AnimationFixture, SceneDataErrorsNameThePlace) {
    // `error` is matched as a substring, so a case may give just the end of the path, as the
    // "Wobble" one does.
    struct Case {
        const char* json;
        const char* error;
    };
    std::vector<Case> cases = {
        {R"([{ "name": "A", "tracks": [ { "property": "colour", "keys": [] } ] }])",
         "$.states[0].tracks[0].property: unknown property 'colour'"},
        {R"([{ "name": "A", "tracks": [ { "property": "alpha",
             "keys": [ { "time": 0.5, "value": 1 }, { "time": 0.2, "value": 0 } ] } ] }])",
         "$.states[0].tracks[0].keys[1]: keys must be in time order"},
        {R"([{ "name": "A", "tracks": [ { "property": "active", "keys": [ { "time": 0, "value": 1 } ] } ] }])",
         "$.states[0].tracks[0].keys[0].value: expected true or false"},
        {R"([{ "name": "A", "tracks": [ { "property": "localScale", "keys": [ { "time": 0, "value": [1, 1], "ease": "Wobble" } ] } ] }])",
         "keys[0].ease: unknown ease 'Wobble'"},
        {R"([{ "name": "A", "length": 0.5, "events": [ { "time": 0.7, "method": "Hit" } ] }])",
         "$.states[0].events[0]: event time 0.700000 is past the state's length 0.500000"},
        {R"([{ "name": "A" }, { "name": "A" }])", "$.states[1]: a second state named 'A'"},
        {R"([{ "tracks": [] }])", "$.states[0]: a state needs a name"},
        {R"([{ "name": "A", "tracks": [ { "property": "alpha", "curves": [ { "keys": [] }, { "keys": [] } ] } ] }])",
         "$.states[0].tracks[0].curves: a alpha track takes 1 curves, one per component"},
        {R"([{ "name": "A", "tracks": [ { "property": "alpha" } ] }])",
         "$.states[0].tracks[0]: a track needs either keys or curves"},
        {R"([{ "name": "A", "speed": 2 }])", "$.states[0].speed: unknown field 'speed' of a state"},
    };
    // Make is not used here because it expects the read to succeed. One controller serves all the
    // cases.
    SceneObject& o = World::Get().CreateObject("panel");
    auto& c = o.AddComponent<AnimationController>();
    for (auto& k : cases) {
        auto r = Read(c, k.json);
        // Stops at the first case that reads without error, since there would be no error text to
        // compare.
        ASSERT_FALSE(r) << k.json;
        EXPECT_NE(r.ErrorText().find(k.error), std::string::npos) << r.ErrorText();
        EXPECT_NE(r.ErrorText().find("scene.json, object 'panel'"), std::string::npos);
    }
}

TEST_F(AnimationFixture, AnEventThatDestroysEveryControllerEndsThePassSafely) {
    // The first controller's event clears the world while the others wait their turn.
    Make(
        R"([{ "name": "Go", "length": 1, "events": [{ "time": 0.05, "method": "ClearWorld" }] }])");
    for (int i = 0; i < 3; ++i) Make(kPop);
    // One step of 0.1 passes the event at 0.05, so the world is emptied while three controllers
    // have still to be advanced. `receiver` dangles from here until the next Make.
    Engine::Get().Step(0.1);
    EXPECT_EQ(World::Get().ObjectCount(), 0u);
    AnimationController& again = Make(kPop);  // the registry works on
    // 0.2 s in total, past the pop's 0.15 s, so the new controller must have finished at full
    // scale.
    Steps(10, 0.02);
    EXPECT_FLOAT_EQ(again.Transform().LocalScale().x, 1.0f);
    EXPECT_FALSE(again.IsPlaying());
}
