// Destruction when the callbacks of dying objects change the hierarchy: what is freed is
// decided after OnDisabled/OnDestroyed, and nothing can be put under a dying object.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/World.h"
#include "support/Probe.h"
#include "support/SceneFixture.h"

using namespace engine;

using Calls = std::vector<std::string>;

namespace {
constexpr const char* kFamily = R"({ "objects": [
    { "id": "dying", "name": "Dying", "components": [ { "type": "TestProbe", "label": "dying" } ] },
    { "id": "kid", "name": "Kid", "parent": "dying",
      "components": [ { "type": "TestProbe", "label": "kid" } ] },
    { "id": "grandkid", "name": "Grandkid", "parent": "kid" },
    { "id": "home", "name": "Home" }
] })";

// Runs test code from its object's last two callbacks.
class Hooks : public Behaviour {
public:
    std::function<void()> onDisabled;
    std::function<void()> onDestroyed;

protected:
    void OnDisabled() override {
        if (onDisabled) onDisabled();
    }
    void OnDestroyed() override {
        if (onDestroyed) onDestroyed();
    }
};

// Leaves a copy of itself behind and destroys it, for ever.
class Respawner : public Behaviour {
protected:
    void OnDestroyed() override {
        SceneObject& next = World::Get().CreateObject("Respawned");
        next.AddComponent<Respawner>();
        Destroy(next);
    }
};

// The hierarchy under Home is Kid (once) with Grandkid, and all three are usable.
void ExpectKidLivesUnderHome(SceneFixture& scene, const Ref<SceneObject>& kid) {
    ASSERT_TRUE(kid);
    SceneObject& home = scene.Object("Home");
    ASSERT_EQ(home.Transform().ChildCount(), 1);
    EXPECT_EQ(&home.Transform().Child(0)->Owner(), kid.Get());
    EXPECT_EQ(kid->Transform().Parent(), &home.Transform());
    EXPECT_TRUE(kid->IsActiveInHierarchy());
    ASSERT_EQ(kid->Transform().ChildCount(), 1);
    EXPECT_EQ(kid->Transform().Child(0)->Owner().Name(), "Grandkid");
    home.Transform().SetLocalPosition({1, 2, 0});
    EXPECT_EQ(kid->Transform().Child(0)->Position().x, 1 + kid->Transform().LocalPosition().x);
}
}  // namespace

TEST(Destruction, AChildMovedToALiveObjectBeforeItIsFreedSurvivesWithItsChildren) {
    enum class When { BeforeTheFlush, InTheParentsOnDisabled, InItsOwnOnDisabled };
    struct Case {
        const char* name;
        When when;
        Calls kidCalls;  // a child that got OnDisabled is enabled again where it lands
    };
    const Case cases[] = {
        {"before the flush", When::BeforeTheFlush, {}},
        {"in the parent's OnDisabled", When::InTheParentsOnDisabled, {}},
        {"in its own OnDisabled", When::InItsOwnOnDisabled, {"kid:disabled", "kid:enabled"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneFixture scene(kFamily);
        scene.Step();
        Ref<SceneObject> dying(scene.Object("Dying"));
        Ref<SceneObject> kid(scene.Object("Kid"));
        Transform* home = &scene.Object("Home").Transform();
        auto moveKid = [kid, home] { kid->Transform().SetParent(home); };
        if (c.when == When::InTheParentsOnDisabled)
            dying->AddComponent<Hooks>().onDisabled = moveKid;
        if (c.when == When::InItsOwnOnDisabled) kid->AddComponent<Hooks>().onDisabled = moveKid;
        Destroy(*dying);
        if (c.when == When::BeforeTheFlush) moveKid();
        Probe::Calls().clear();
        scene.Step();
        EXPECT_FALSE(dying);
        EXPECT_EQ(Probe::CallsOf("dying"), (Calls{"dying:disabled", "dying:destroyed"}));
        EXPECT_EQ(Probe::CallsOf("kid"), c.kidCalls);
        ExpectKidLivesUnderHome(scene, kid);
        Probe::Calls().clear();
        scene.Step();
        EXPECT_EQ(Probe::CallsOf("kid"), Calls{});
        Destroy(scene.Object("Home"));
        scene.Step();
        EXPECT_FALSE(kid);
        EXPECT_EQ(Probe::CallsOf("kid"), (Calls{"kid:disabled", "kid:destroyed"}));
    }
}

TEST(Destruction, NothingCanBePutUnderADyingObjectNorTakenOutOnceItsOnDestroyedRan) {
    struct Case {
        const char* name;
        bool inOnDestroyed;  // else in OnDisabled
        const char* child;
        const char* parent;
    };
    const Case cases[] = {
        {"a live object onto the dying root", false, "Home", "Dying"},
        {"a live object onto a dying child", true, "Home", "Kid"},
        {"a dying child out, after OnDestroyed began", true, "Kid", "Home"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneFixture scene(kFamily);
        Ref<SceneObject> dying(scene.Object("Dying"));
        Ref<SceneObject> kid(scene.Object("Kid"));
        Ref<SceneObject> home(scene.Object("Home"));
        Transform* child = &scene.Object(c.child).Transform();
        Transform* parent = &scene.Object(c.parent).Transform();
        auto move = [child, parent] { child->SetParent(parent); };
        Hooks& hooks = dying->AddComponent<Hooks>();
        (c.inOnDestroyed ? hooks.onDestroyed : hooks.onDisabled) = move;
        Destroy(*dying);
        scene.Step();
        EXPECT_FALSE(dying);
        EXPECT_FALSE(kid);
        ASSERT_TRUE(home);
        EXPECT_EQ(home->Transform().Parent(), nullptr);
        EXPECT_EQ(home->Transform().ChildCount(), 0);
        EXPECT_TRUE(scene.Log().ContainsSubstring("is being destroyed"));
        EXPECT_EQ(scene.Find("Grandkid"), nullptr);
    }
}

TEST(Destruction, AnObjectCreatedUnderADyingObjectStaysARoot) {
    for (bool inOnDestroyed : {false, true}) {
        SCOPED_TRACE(inOnDestroyed ? "in OnDestroyed" : "in OnDisabled");
        SceneFixture scene(kFamily);
        Ref<SceneObject> dying(scene.Object("Dying"));
        Transform* kid = &scene.Object("Kid").Transform();
        Ref<SceneObject> late;
        auto create = [&late, kid] {
            late = World::Get().CreateObject("Late", kid);
            late->AddComponent<Probe>();
        };
        Hooks& hooks = dying->AddComponent<Hooks>();
        (inOnDestroyed ? hooks.onDestroyed : hooks.onDisabled) = create;
        Destroy(*dying);
        scene.Step();
        EXPECT_FALSE(dying);
        ASSERT_TRUE(late);
        EXPECT_EQ(late->Transform().Parent(), nullptr);
        EXPECT_TRUE(late->IsActiveInHierarchy());
        EXPECT_EQ(late->Transform().Position().x, late->Transform().LocalPosition().x);
        EXPECT_TRUE(scene.Log().ContainsSubstring("is being destroyed"));
        scene.Step();
        EXPECT_TRUE(late->GetComponent<Probe>()->HasStarted());
    }
}

TEST(Destruction, SceneTeardownLetsAChildMovedToAKeptObjectLive) {
    SceneFixture scene(kFamily);
    scene.Step();
    Ref<SceneObject> kid(scene.Object("Kid"));
    Transform* home = &scene.Object("Home").Transform();
    KeepAcrossSceneLoads(scene.Object("Home"));
    scene.Object("Dying").AddComponent<Hooks>().onDisabled = [kid, home] {
        kid->Transform().SetParent(home);
    };
    ASSERT_TRUE(scene.Load(R"({ "objects": [ { "id": "next", "name": "Next" } ] })", "Next"));
    EXPECT_EQ(scene.Find("Dying"), nullptr);
    ExpectKidLivesUnderHome(scene, kid);
    EXPECT_EQ(kid->SceneId(), World::kKeepAliveScene);
}

TEST(Destruction, ObjectsThatKeepSpawningCannotHoldUpAFrameOrAClear) {
    SceneFixture scene(kFamily);
    SceneObject& first = World::Get().CreateObject("Respawned");
    first.AddComponent<Respawner>();
    Destroy(first);
    scene.Step();  // a bounded number of generations a frame; the last waits for the next
    EXPECT_EQ(World::Get().Objects().size(), World::Get().ObjectCount());
    EXPECT_NE(scene.Find("Respawned"), nullptr);
    scene.Step();
    World::Get().Clear();
    EXPECT_EQ(World::Get().ObjectCount(), 0u);
    EXPECT_TRUE(World::Get().Objects().empty());
}

// A scene goes object by object in creation order, each taking the part of its subtree still
// there: OnDisabled parents first, then OnDestroyed, before the next one begins. So a child
// made before its parent goes first, on its own; one the callbacks move to a kept object lives
// on; and a sequence of a dying object never resumes.
TEST(Destruction, ASceneTeardownKeepsItsOrderTreeByTree) {
    SceneFixture scene(R"({ "objects": [
        { "id": "early", "name": "Early", "components": [ { "type": "TestProbe", "label": "early" } ] },
        { "id": "a", "name": "A", "components": [ { "type": "TestProbe", "label": "a" } ] },
        { "id": "a1", "name": "A1", "parent": "a",
          "components": [ { "type": "TestProbe", "label": "a1" } ] },
        { "id": "b", "name": "B", "components": [ { "type": "TestProbe", "label": "b" } ] },
        { "id": "b1", "name": "B1", "parent": "b",
          "components": [ { "type": "TestProbe", "label": "b1" } ] },
        { "id": "kept", "name": "Kept", "components": [ { "type": "TestProbe", "label": "kept" } ] }
    ] })");
    scene.Step();
    scene.Object("Early").Transform().SetParent(&scene.Object("B").Transform());
    KeepAcrossSceneLoads(scene.Object("Kept"));
    Ref<SceneObject> b1(scene.Object("B1"));
    Transform* kept = &scene.Object("Kept").Transform();
    scene.Object("A").AddComponent<Hooks>().onDisabled = [b1, kept] {
        b1->Transform().SetParent(kept);
    };
    scene.Object("B").GetComponent<Probe>()->StartSequence(
        scene.Object("B").GetComponent<Probe>()->WaitThenNote(0, "resumed"));
    Probe::Calls().clear();
    ASSERT_TRUE(scene.Load(R"({ "objects": [ { "id": "n", "name": "Next" } ] })", "Next"));
    EXPECT_EQ(Probe::Calls(),
              (Calls{"early:disabled", "early:destroyed", "a:disabled", "a1:disabled",
                     "a:destroyed", "a1:destroyed", "b:disabled", "b:destroyed"}));
    ASSERT_TRUE(b1);
    EXPECT_EQ(b1->Transform().Parent(), kept);
    EXPECT_TRUE(b1->IsActiveInHierarchy());
    EXPECT_EQ(World::Get().ObjectCount(), 3u);  // Kept, B1 and Next
    scene.Step();
    scene.Step();
    EXPECT_EQ(Probe::CallsOf("b").size(), 2u);
}

// A clear takes the roots, and a scene teardown its objects, as they were when it began, even
// when a callback moves objects that have not had their turn yet: one that was a root goes on
// its own at its turn, one that was a child goes with its tree or in a later round, and one that
// joins the scene goes with its new parent.
TEST(Destruction, TeardownsTakeTheObjectsAsTheyWereWhenTheyBegan) {
    constexpr const char* kFour = R"({ "objects": [
        { "id": "0", "name": "O0", "components": [ { "type": "TestProbe", "label": "o0" } ] },
        { "id": "1", "name": "O1", "components": [ { "type": "TestProbe", "label": "o1" } ] },
        { "id": "2", "name": "O2", "components": [ { "type": "TestProbe", "label": "o2" } ] },
        { "id": "3", "name": "O3", "components": [ { "type": "TestProbe", "label": "o3" } ] }
    ] })";
    {
        SceneFixture scene(kFour);
        scene.Step();
        auto t = [&](const char* name) { return &scene.Object(name).Transform(); };
        t("O2")->SetParent(t("O3"));
        scene.Object("O0").AddComponent<Hooks>().onDisabled = [o1 = t("O1"), o2 = t("O2"),
                                                               o3 = t("O3")] {
            o1->SetParent(o3);       // a root: still goes at its own turn
            o2->SetParent(nullptr);  // a child: not a root of this round
        };
        Probe::Calls().clear();
        World::Get().Clear();
        EXPECT_EQ(Probe::Calls(),
                  (Calls{"o0:disabled", "o0:destroyed", "o1:disabled", "o1:destroyed",
                         "o3:disabled", "o3:destroyed", "o2:disabled", "o2:destroyed"}));
        EXPECT_EQ(World::Get().ObjectCount(), 0u);
    }
    {
        SceneFixture scene(kFour);
        scene.Step();
        KeepAcrossSceneLoads(scene.Object("O1"));
        scene.Object("O0").AddComponent<Hooks>().onDisabled =
            [o1 = &scene.Object("O1").Transform(), o2 = &scene.Object("O2").Transform()] {
                o1->SetParent(o2);  // joins the scene: goes with O2, not at its own turn
            };
        Probe::Calls().clear();
        ASSERT_TRUE(scene.Load(R"({ "objects": [ { "id": "n", "name": "Next" } ] })", "Next"));
        EXPECT_EQ(Probe::Calls(),
                  (Calls{"o0:disabled", "o0:destroyed", "o2:disabled", "o1:disabled",
                         "o2:destroyed", "o1:destroyed", "o3:disabled", "o3:destroyed"}));
        EXPECT_EQ(scene.Find("O1"), nullptr);
    }
}
