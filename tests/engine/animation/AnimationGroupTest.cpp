// Controllers built from one template share their states and advance in step as a group; these
// cases check that one which goes its own way (stops, is disabled, plays again, is destroyed
// or switched by an event during the pass) leaves the others exactly as they were.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/AnimationController.h"
#include "support/SceneFixture.h"

using namespace engine;

namespace {

// Records the events it receives as "name@time"; `onHit` lets a case act from inside the pass.
class Beat final : public Behaviour {
public:
    static void Describe(TypeBuilder<Beat>& type) { type.Method("Hit", &Beat::Hit); }
    static std::vector<std::string>& Log() {
        static std::vector<std::string> log;
        return log;
    }
    static std::function<void(SceneObject&)>& OnHit() {
        static std::function<void(SceneObject&)> f;
        return f;
    }
    void Hit() {
        Log().push_back(Owner().Name() + "@" + std::to_string(Time::Now()).substr(0, 4));
        if (OnHit()) OnHit()(Owner());
    }
};

// Plays "Rest" on its parent's controller when it comes on.
class RestOnEnable final : public Behaviour {
public:
    static void Describe(TypeBuilder<RestOnEnable>&) {}

protected:
    void OnEnabled() override {
        if (auto* parent = Transform().Parent())
            if (auto* c = parent->Owner().GetComponent<AnimationController>()) c->Play("Rest");
    }
};

// "Turn": a full turn a second, looping (transform tracks only). "Beat": half a second to the
// right with events at 0, 0.25 and 0.5. "Rest": nothing.
constexpr const char* kItem = R"({ "objects": [ { "id": "root", "name": "Item", "components": [
    { "type": "AnimGroupBeat" },
    { "type": "AnimationController", "defaultState": "DEFAULT", "states": [
      { "name": "Turn", "length": 1, "loop": true, "tracks": [ { "property": "localEulerAngles",
        "keys": [ { "time": 0, "value": [0, 0, 0] }, { "time": 1, "value": [0, 0, 360] } ] } ] },
      { "name": "Beat", "length": 0.5, "tracks": [ { "property": "localPosition",
        "keys": [ { "time": 0, "value": [0, 0] }, { "time": 0.5, "value": [5, 0] } ] } ],
        "events": [ { "time": 0, "method": "Hit" }, { "time": 0.25, "method": "Hit" },
                    { "time": 0.5, "method": "Hit" } ] },
      { "name": "Rest", "loop": true, "tracks": [] } ] } ] } ] })";

struct GroupFixture : ::testing::Test {
    // Instances of the item template named `names`, all playing `state` from the start; a
    // name that starts with '{' is an object of its own.
    void Load(const std::string& state, const std::vector<std::string>& names) {
        Beat::Log().clear();
        Beat::OnHit() = nullptr;
        TypeRegistry::Get().Add<Beat>("AnimGroupBeat");
        TypeRegistry::Get().Add<RestOnEnable>("AnimGroupRestOnEnable");
        std::string item = kItem;
        item.replace(item.find("DEFAULT"), 7, state);
        scene.WriteContent("templates/Item.json", item);
        std::string objects;
        for (auto& n : names)
            objects += std::string(objects.empty() ? "" : ",") +
                       (n[0] == '{' ? n
                                    : R"({ "id": ")" + n + R"(", "name": ")" + n +
                                          R"(", "template": "templates/Item.json" })");
        auto r = scene.Load(R"({ "objects": [ )" + objects + " ] }");
        ASSERT_TRUE(r.Ok()) << r.ErrorText();
        scene.SetDt(0.05);
    }
    AnimationController& C(const std::string& name) { return scene.Get<AnimationController>(name); }
    float Angle(const std::string& name) {
        return scene.Object(name).Transform().LocalEulerAngles().z;
    }
    float X(const std::string& name) { return scene.Object(name).Transform().LocalPosition().x; }
    std::vector<std::string> HitsOf(const std::string& name) {
        std::vector<std::string> out;
        for (auto& h : Beat::Log())
            if (h.rfind(name + "@", 0) == 0) out.push_back(h.substr(name.size() + 1));
        return out;
    }
    ~GroupFixture() override { Beat::OnHit() = nullptr; }

    SceneFixture scene;
};

}  // namespace

TEST_F(GroupFixture, InstancesShareTheirStatesAndTurnInStep) {
    Load("Turn", {"A", "B", "C", "D"});
    EXPECT_EQ(&C("A").States(), &C("B").States());
    // A code-built state changes that controller's copy only, and it keeps turning in step.
    AnimationState extra;
    extra.name = "Extra";
    C("D").AddState(extra);
    EXPECT_TRUE(C("D").HasState("Extra"));
    EXPECT_FALSE(C("A").HasState("Extra"));
    EXPECT_EQ(&C("A").States(), &C("C").States());

    scene.Step(5);  // 0.25 s: a quarter turn
    for (const char* n : {"A", "B", "C", "D"}) {
        EXPECT_NEAR(Angle(n), 90.0f, 1e-3f) << n;
        EXPECT_NEAR(C(n).StateTime(), 0.25f, 1e-5f) << n;
    }

    C("B").Stop();  // holds its pose and time
    C("C").SetEnabled(false);
    scene.Step(2);
    C("C").SetEnabled(true);  // the default state from its start
    EXPECT_NEAR(Angle("C"), 0.0f, 1e-3f);
    scene.Step(2);
    C("D").Play("Turn");  // restarted: a different start time
    scene.Step(2);
    EXPECT_NEAR(Angle("A"), 198.0f, 1e-2f);  // 0.55 s, undisturbed
    EXPECT_NEAR(C("A").StateTime(), 0.55f, 1e-5f);
    EXPECT_NEAR(Angle("B"), 90.0f, 1e-3f);
    EXPECT_FALSE(C("B").IsPlaying());
    EXPECT_NEAR(C("B").StateTime(), 0.25f, 1e-5f);
    EXPECT_NEAR(Angle("C"), 72.0f, 1e-2f);  // 0.2 s since it came back
    EXPECT_NEAR(Angle("D"), 36.0f, 1e-2f);  // 0.1 s since its restart

    scene.Step(9);  // past the loop: 1.0 s for A, looping on
    EXPECT_NEAR(C("A").StateTime(), 0.0f, 1e-4f);
    EXPECT_NEAR(C("D").StateTime(), 0.55f, 1e-4f);
    EXPECT_TRUE(C("A").IsPlaying());
}

// Leaving empties a member's place, and the group closes up once half its places are empty:
// the members moved down keep turning, and can still leave from their new places.
TEST_F(GroupFixture, MembersLeftBehindByMostOfTheirGroupTurnOnAndLeaveCleanly) {
    Load("Turn", {"A", "B", "C", "D", "E"});
    scene.Step(5);  // 0.25 s
    for (const char* n : {"A", "B", "D"}) World::Get().Destroy(scene.Object(n));
    scene.Step(5);  // the group closes up: C and E move down
    EXPECT_EQ(scene.Find("A"), nullptr);
    EXPECT_NEAR(Angle("C"), 180.0f, 1e-2f);
    EXPECT_NEAR(Angle("E"), 180.0f, 1e-2f);
    C("C").Stop();
    scene.Step(5);
    EXPECT_NEAR(Angle("C"), 180.0f, 1e-2f);  // held where it stopped
    EXPECT_NEAR(Angle("E"), 270.0f, 1e-2f);
    C("E").Stop();
    C("C").Play("Turn");
    scene.Step(5);
    EXPECT_NEAR(Angle("E"), 270.0f, 1e-2f);
    EXPECT_NEAR(Angle("C"), 90.0f, 1e-2f);
}

TEST_F(GroupFixture, EventsFireOncePerMemberAndAFinishedGroupHoldsItsLastPose) {
    Load("Beat", {"A", "B", "C"});
    scene.Step(1);  // events at 0 fire at the first advance, for each member
    C("C").Stop();
    scene.Step(11);
    for (const char* n : {"A", "B"}) {
        EXPECT_EQ(HitsOf(n), (std::vector<std::string>{"0.05", "0.25", "0.50"})) << n;
        EXPECT_FALSE(C(n).IsPlaying()) << n;
        EXPECT_FLOAT_EQ(X(n), 5.0f) << n;
        EXPECT_FLOAT_EQ(C(n).StateTime(), 0.5f) << n;
    }
    EXPECT_EQ(HitsOf("C"), std::vector<std::string>{"0.05"});
    EXPECT_NEAR(X("C"), 0.5f, 1e-5f);  // where it stopped

    scene.Object("A").Transform().SetLocalPosition({9, 0, 0});  // a finished state stops writing
    C("B").PlayCurrent();                                       // plays again on its own
    scene.Step(5);
    EXPECT_FLOAT_EQ(X("A"), 9.0f);
    EXPECT_NEAR(X("B"), 2.5f, 1e-4f);
    EXPECT_EQ(HitsOf("B").size(), 5u);
}

TEST_F(GroupFixture, CallsDuringThePassThatPlayStopOrDestroyMembers) {
    // Registration order A, B, C, D, E, K; K is kept across scene loads, so that destroying
    // that scene destroys it alone, at once.
    Load("Beat", {"A", "B", "C", "D", "E", "K"});
    KeepAcrossSceneLoads(scene.Object("K"));
    Beat::OnHit() = [this](SceneObject& o) {
        if (Time::Now() < 0.2) return;
        if (o.Name() == "A") {
            C("B").Play("Rest");                                // before its turn
            C("E").Stop();                                      // before its turn
            World::Get().DestroyScene(World::kKeepAliveScene);  // K, before its turn
        } else if (o.Name() == "C") {
            C("C").Play("Rest");  // its own, in its turn
        } else if (o.Name() == "D") {
            C("A").Stop();  // after its turn
        }
    };
    scene.Step(5);  // 0.25 s
    EXPECT_EQ(scene.Find("K"), nullptr);
    EXPECT_EQ(HitsOf("A"), (std::vector<std::string>{"0.05", "0.25"}));
    EXPECT_EQ(HitsOf("B"), std::vector<std::string>{"0.05"});
    EXPECT_EQ(HitsOf("C"), (std::vector<std::string>{"0.05", "0.25"}));
    EXPECT_EQ(HitsOf("D"), (std::vector<std::string>{"0.05", "0.25"}));
    EXPECT_EQ(HitsOf("K"), std::vector<std::string>{"0.05"});
    EXPECT_EQ(C("B").CurrentState(), "Rest");
    EXPECT_EQ(C("C").CurrentState(), "Rest");
    EXPECT_FALSE(C("A").IsPlaying());
    EXPECT_NEAR(C("A").StateTime(), 0.25f, 1e-5f);  // it had had its turn
    EXPECT_NEAR(X("A"), 2.5f, 1e-4f);
    EXPECT_NEAR(X("B"), 2.0f, 1e-4f);  // the pose of its last turn, 0.2 s
    EXPECT_EQ(HitsOf("E"), std::vector<std::string>{"0.05"});
    EXPECT_NEAR(C("E").StateTime(), 0.2f, 1e-5f);  // stopped before its turn came
    EXPECT_NEAR(X("E"), 2.0f, 1e-4f);

    scene.Step(5);
    EXPECT_EQ(HitsOf("D"), (std::vector<std::string>{"0.05", "0.25", "0.50"}));
    EXPECT_FLOAT_EQ(X("D"), 5.0f);
    EXPECT_FALSE(C("D").IsPlaying());
    EXPECT_NEAR(X("A"), 2.5f, 1e-4f);
    EXPECT_EQ(HitsOf("A").size(), 2u);
}

TEST_F(GroupFixture, AControllerMadeDuringThePassLeavesTheOthersWhereThePassFindsThem) {
    // A's call empties three of the five places, then makes a controller: the list must not
    // close up under the pass, or E, destroyed after that, would stay in the pass's copy.
    Load("Beat", {"A", "B", "C", "D", "E"});
    for (const char* n : {"B", "C", "D"}) KeepAcrossSceneLoads(scene.Object(n));
    bool done = false;
    Beat::OnHit() = [&](SceneObject& o) {
        if (done || o.Name() != "A" || Time::Now() < 0.2) return;
        done = true;
        World::Get().DestroyScene(World::kKeepAliveScene);  // B, C and D, at once
        auto& late = World::Get().CreateObject("Late").AddComponent<AnimationController>();
        late.AddState(AnimationState{"Idle", 1, true, {}, {}});
        late.Play("Idle");
        KeepAcrossSceneLoads(scene.Object("E"));
        World::Get().DestroyScene(World::kKeepAliveScene);  // E, before its turn
    };
    scene.Step(5);
    ASSERT_TRUE(done);
    EXPECT_EQ(scene.Find("E"), nullptr);
    EXPECT_EQ(HitsOf("E"), std::vector<std::string>{"0.05"});
    EXPECT_EQ(HitsOf("A"), (std::vector<std::string>{"0.05", "0.25"}));
    scene.Step(5);
    EXPECT_EQ(HitsOf("A"), (std::vector<std::string>{"0.05", "0.25", "0.50"}));
    EXPECT_TRUE(scene.Get<AnimationController>("Late").IsPlaying());
}

TEST_F(GroupFixture, EqualStatesWrittenOutInOneSceneAreReadOnce) {
    Load("Turn", {});
    std::string turn = R"("states": [ { "name": "Turn", "length": 1, "loop": true,
        "tracks": [ { "property": "localEulerAngles",
          "keys": [ { "time": 0, "value": [0, 0, 0] }, { "time": 1, "value": [0, 0, LAST] } ] } ] } ])";
    auto object = [&](const std::string& name, const std::string& last) {
        std::string states = turn;
        states.replace(states.find("LAST"), 4, last);
        return R"({ "name": ")" + name + R"(", "components": [ { "type": "AnimationController", )" +
               states + " } ] }";
    };
    auto r = scene.Load(R"({ "objects": [ )" + object("A", "360") + "," + object("B", "360") + "," +
                        object("C", "180") + " ] }");
    ASSERT_TRUE(r.Ok()) << r.ErrorText();
    EXPECT_EQ(&C("A").States(), &C("B").States());
    EXPECT_NE(&C("A").States(), &C("C").States());
    scene.Step(5);
    EXPECT_NEAR(Angle("A"), 90.0f, 1e-3f);
    EXPECT_NEAR(Angle("B"), 90.0f, 1e-3f);
    EXPECT_NEAR(Angle("C"), 45.0f, 1e-3f);
}

TEST_F(GroupFixture, AnEventSeesThePosesOfControllersAfterItsOwnAsTheyWere) {
    // Controllers take their turns in registration order whenever one of them calls out, so an
    // event sees the controllers before it at this frame's pose and those after at the last.
    Load("Turn", {"A", R"({ "name": "Watcher", "components": [ { "type": "AnimGroupBeat" },
        { "type": "AnimationController", "states": [ { "name": "Wait", "length": 1,
          "events": [ { "time": 0.25, "method": "Hit" } ] } ] } ] })",
                  "B"});
    std::vector<float> seen;
    Beat::OnHit() = [&](SceneObject&) { seen = {Angle("A"), Angle("B")}; };
    scene.Step(5);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_NEAR(seen[0], 90.0f, 1e-3f);
    EXPECT_NEAR(seen[1], 72.0f, 1e-3f);
    EXPECT_NEAR(Angle("B"), 90.0f, 1e-3f);
    scene.Step(16);  // the watcher is done: the turning pair goes on
    EXPECT_FALSE(C("Watcher").IsPlaying());
    EXPECT_NEAR(C("A").StateTime(), 0.05f, 1e-4f);
    EXPECT_NEAR(Angle("B"), 18.0f, 1e-2f);
}

TEST_F(GroupFixture, AStatePlayedByAnActiveTracksCallIsNotOverwrittenByTheOldOne) {
    // The badge's coming on plays "Rest" in the middle of "Reveal"'s frame; the tracks of
    // "Reveal" after the active one must not write on through "Rest"'s bindings.
    Load("Turn",
         {R"({ "id": "panel", "name": "Panel", "components": [ { "type": "AnimationController",
        "states": [
          { "name": "Reveal", "length": 1, "tracks": [
            { "path": "Badge", "property": "active",
              "keys": [ { "time": 0, "value": false }, { "time": 0.1, "value": true } ] },
            { "property": "localPosition", "keys": [ { "time": 0, "value": [0, 0] }, { "time": 1, "value": [10, 0] } ] } ] },
          { "name": "Rest", "loop": true, "tracks": [
            { "property": "localScale", "keys": [ { "time": 0, "value": [2, 2] } ] },
            { "property": "localScale", "keys": [ { "time": 0, "value": [2, 2] } ] } ] } ] } ] })",
          R"({ "name": "Badge", "parent": "panel", "active": false,
        "components": [ { "type": "AnimGroupRestOnEnable" } ] })"});
    scene.Step(1);
    EXPECT_NEAR(X("Panel"), 0.5f, 1e-4f);
    scene.Step(1);  // 0.1 s: the badge comes on
    EXPECT_EQ(C("Panel").CurrentState(), "Rest");
    EXPECT_TRUE(C("Panel").IsPlaying());
    EXPECT_NEAR(X("Panel"), 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(scene.Object("Panel").Transform().LocalScale().x, 2.0f);
}
