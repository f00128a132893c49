/*
 * Drives scene loading one frame at a time and checks the active scene, the objects that can be
 * found, the log and a shared list of probe callbacks after each step. A switch asked for with
 * Load or LoadInBackground happens inside a later scene.Step(), while LoadNow acts within the
 * call, so tests ask, check that nothing moved, step and check again. The ScenesTest fixture
 * begins with Title running and the call list empty. BackgroundLoad builds on it and runs its
 * tests once per reading path. The closing tests take the scene list and scenes from a content
 * folder instead of inline text.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/World.h"
#include "engine/scene/Scenes.h"
#include "support/Probe.h"
#include "support/SceneFixture.h"

using namespace engine;

namespace {
// Both arguments are pasted into the JSON unescaped, so a quote or backslash in them would break
// the scene. The label becomes the prefix of the recorded calls: "title" gives "title:disabled".
std::string SceneWithProbe(const std::string& objectName, const std::string& label) {
    return R"({ "objects": [ { "id": "p", "name": ")" + objectName +
           R"(", "components": [ { "type": "TestProbe", "label": ")" + label + R"(" } ] } ] })";
}

struct ScenesTest : ::testing::Test {
    SceneFixture scene;
    void SetUp() override {
        // The order sets the indices the tests rely on: Title 0, Stage1 1, Broken 2. Broken is
        // well-formed JSON whose component type is unknown, so it fails in the check and not in
        // the parser.
        scene.SetScenes(
            {{"Title", SceneWithProbe("TitleObject", "title")},
             {"Stage1", SceneWithProbe("StageObject", "stage")},
             {"Broken",
              R"({ "objects": [ { "id": "x", "components": [ { "type": "Nope" } ] } ] })"}});
        ASSERT_TRUE(Scenes::LoadNow("Title").Ok());
        // A probe's first-frame call comes one frame after its scene is created. Running that
        // frame here keeps "title:first" out of the lists the tests compare.
        scene.Step();
        Probe::Calls().clear();
    }
};
}  // namespace

TEST_F(ScenesTest, LoadTakesEffectAtTheEndOfTheFrameInContractOrder) {
    // The listener writes to the same list as the probes, so its place in the order is tested too.
    // Asking for the active name inside it shows that the switch is already complete when
    // listeners run.
    Scenes::AfterLoad().AddListener(
        [] { Probe::Calls().push_back(std::string("after-load:") + Scenes::Active().name); });
    Scenes::Load("Stage1");
    EXPECT_EQ(Scenes::Active().name, "Title");  // nothing yet
    EXPECT_TRUE(Probe::Calls().empty());
    scene.Step();
    // The old scene is disabled and destroyed before the new one is created. The comparison is on
    // the whole list, so an extra or repeated call fails as well.
    std::vector<std::string> want{"title:disabled", "title:destroyed", "stage:created",
                                  "stage:enabled", "after-load:Stage1"};
    EXPECT_EQ(Probe::Calls(), want);
    EXPECT_EQ(Scenes::Active().name, "Stage1");
    EXPECT_EQ(Scenes::Active().index, 1);
    EXPECT_TRUE(scene.Log().ContainsSubstring("scene-loaded Stage1 1"));
    EXPECT_EQ(scene.Find("TitleObject"), nullptr);
    scene.Step();
    want.push_back("stage:first");  // the next frame
    EXPECT_EQ(Probe::Calls(), want);
    EXPECT_TRUE(Scenes::FindLoaded("Stage1").has_value());
    EXPECT_FALSE(Scenes::FindLoaded("Title").has_value());

    // Loading by index uses the list position, so 0 is Title. Broken still has an index and counts
    // towards the total, because being listed does not depend on being loadable.
    Scenes::Load(0);
    scene.Step();
    EXPECT_EQ(Scenes::Active().name, "Title");
    EXPECT_EQ(Scenes::IndexOf("Broken"), 2);
    EXPECT_EQ(Scenes::Count(), 3);
}

TEST_F(ScenesTest, KeptAliveObjectsSurviveLoadsAndRuntimeObjectsJoinTheActiveScene) {
    SceneObject& keeper = World::Get().CreateObject("Keeper");
    KeepAcrossSceneLoads(keeper);
    // The child is created after its parent was marked, and is never marked itself. It gets the
    // keep-alive scene through its parent, while Temporary, with no parent, joins Title and goes
    // with it.
    SceneObject& child = World::Get().CreateObject("KeeperChild", &keeper.Transform());
    World::Get().CreateObject("Temporary");
    Scenes::Load("Stage1");
    scene.Step();
    EXPECT_NE(scene.Find("Keeper"), nullptr);
    EXPECT_NE(scene.Find("KeeperChild"), nullptr);
    EXPECT_EQ(child.SceneId(), World::kKeepAliveScene);
    EXPECT_EQ(scene.Find("Temporary"), nullptr);
}

// Re-parenting moves an object (and its children) into its new parent's scene.
TEST_F(ScenesTest, AnObjectMovedUnderAnotherGoesWithThatParentsScene) {
    SceneObject& keeper = World::Get().CreateObject("Keeper");
    KeepAcrossSceneLoads(keeper);
    SceneObject& adopted = World::Get().CreateObject("Adopted");
    World::Get().CreateObject("AdoptedChild", &adopted.Transform());
    // Until this call both objects belong to Title. If only the parent link changed and not the
    // scene, or the move stopped at Adopted, unloading Title would destroy one or both of them.
    adopted.Transform().SetParent(&keeper.Transform());
    Scenes::Load("Stage1");
    scene.Step();
    EXPECT_NE(scene.Find("Adopted"), nullptr);
    EXPECT_NE(scene.Find("AdoptedChild"), nullptr);
}

// Objects made by the old scene's callbacks while it is torn down belong to the new scene,
// and go with it at the next load.
TEST_F(ScenesTest, ObjectsCreatedDuringTeardownJoinTheIncomingScene) {
    scene.SetScenes(
        {{"Title", R"({ "objects": [ { "id": "s", "components": [ { "type": "TestSpawner",
                          "createOnDisabled": "MadeOnDisabled", "createOnDestroyed": "MadeOnDestroyed" } ] } ] })"},
         {"Stage1", SceneWithProbe("StageObject", "stage")},
         {"Stage2", SceneWithProbe("OtherObject", "other")}});
    // SetScenes alone does not replace the objects already running, so the new Title, with the
    // spawner, has to be loaded before it can be torn down.
    ASSERT_TRUE(Scenes::LoadNow("Title").Ok());
    Scenes::Load("Stage1");
    scene.Step();
    ASSERT_EQ(Scenes::Active().name, "Stage1");
    for (const char* name : {"MadeOnDisabled", "MadeOnDestroyed"}) {
        SCOPED_TRACE(name);
        ASSERT_NE(scene.Find(name), nullptr);
        // Being found is not enough: a kept-alive object would be found too. The id ties the
        // object to Stage1, and the second load below confirms it by removing both.
        EXPECT_EQ(scene.Find(name)->SceneId(), Scenes::Active().sceneId);
    }
    Scenes::Load("Stage2");
    scene.Step();
    EXPECT_EQ(scene.Find("MadeOnDisabled"), nullptr);
    EXPECT_EQ(scene.Find("MadeOnDestroyed"), nullptr);
    EXPECT_EQ(scene.Find("StageObject"), nullptr);
}

TEST_F(ScenesTest, UnlistedNamesAndIndicesAreRefusedAndNothingHappens) {
    // One unlisted name, three path-like ones and an empty one. "../scenes/Stage1" and
    // "sub/Stage1" end in a listed name, but the whole string has to match an entry.
    for (const char* name : {"Nowhere", "../scenes/Stage1", "sub/Stage1", "a\\b", ""}) {
        SCOPED_TRACE(name);
        // Cleared on each pass so that the message found below belongs to this name and not to the
        // one before.
        scene.Log().Clear();
        Scenes::Load(name);
        auto op = Scenes::LoadInBackground(name);
        // A refused request still returns an operation, already done and failed before any frame
        // has run, so callers can poll it like any other.
        EXPECT_TRUE(op->IsDone());
        EXPECT_TRUE(op->Failed());
        scene.Step(2);
        EXPECT_EQ(Scenes::Active().name, "Title");
        EXPECT_TRUE(scene.Log().ContainsSubstring("nothing was loaded"));
    }
    // Valid indices are 0 to 2, so these are one below the range, the first one past it and one
    // far beyond.
    for (int index : {-1, 3, 100}) {
        Scenes::Load(index);
        scene.Step();
        EXPECT_EQ(Scenes::Active().name, "Title");
    }
    EXPECT_TRUE(scene.Log().ContainsSubstring("scene index 100 is not in the scene list"));
    EXPECT_TRUE(Probe::Calls().empty());
}

TEST_F(ScenesTest, AFailedLoadLeavesTheOldSceneRunning) {
    // The scene is checked before the old one is touched. The empty call list at the end shows
    // that Title's probe was never disabled, so this is no teardown followed by a restore.
    Scenes::Load("Broken");
    scene.Step();
    EXPECT_EQ(Scenes::Active().name, "Title");
    EXPECT_NE(scene.Find("TitleObject"), nullptr);
    EXPECT_TRUE(scene.Log().ContainsSubstring("scene 'Broken' did not load"));
    EXPECT_TRUE(scene.Log().ContainsSubstring("unknown component type 'Nope'"));
    EXPECT_TRUE(Probe::Calls().empty());
}

// Background loads, on a worker thread and on the main-thread path that builds without
// threads take. Tests wait for the worker where a frame must see its result.
class BackgroundLoad : public ScenesTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        ScenesTest::SetUp();
        // True reads on the worker, false on the main thread. Title is already running by now, so
        // the choice bears on what the test body loads.
        Scenes::SetBackgroundThreads(GetParam());
    }
    // Starts a load and waits for its read, so the next Step finds the result ready on the worker
    // path. On the main-thread path that Step does the reading itself. Tests that need a read
    // still in flight call LoadInBackground directly.
    std::shared_ptr<SceneLoadOperation> Start(const std::string& name) {
        auto op = Scenes::LoadInBackground(name);
        Scenes::WaitForBackgroundReads();
        return op;
    }
};
INSTANTIATE_TEST_SUITE_P(Scenes, BackgroundLoad, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "worker" : "mainThread"; });

TEST_P(BackgroundLoad, HoldsActivationUntilAllowed) {
    auto op = Scenes::LoadInBackground("Stage1");
    op->AllowActivation(false);
    // Asked before any wait or frame, so progress must still be below 0.9, the value of a scene
    // that is read and only waits for permission.
    EXPECT_LT(op->Progress(), 0.9f);
    Scenes::WaitForBackgroundReads();
    scene.Step();
    EXPECT_FLOAT_EQ(op->Progress(), 0.9f);
    scene.Step(5);
    EXPECT_FALSE(op->IsDone());
    EXPECT_FLOAT_EQ(op->Progress(), 0.9f);
    EXPECT_EQ(Scenes::Active().name, "Title");
    EXPECT_TRUE(Probe::Calls().empty());  // nothing of Stage1 exists yet
    // Permission alone changes nothing. The switch comes in the Step that follows, and
    // "stage:first" is absent from the list below because it belongs to the frame after that.
    op->AllowActivation(true);
    scene.Step();
    EXPECT_TRUE(op->IsDone());
    EXPECT_FALSE(op->Failed());
    EXPECT_FLOAT_EQ(op->Progress(), 1.0f);
    EXPECT_EQ(Scenes::Active().name, "Stage1");
    EXPECT_EQ(Probe::Calls(), (std::vector<std::string>{"title:disabled", "title:destroyed",
                                                        "stage:created", "stage:enabled"}));
}

// Asked for from a behaviour: read by the next frame on the main-thread path, and never
// activated in the frame that asked.
TEST_P(BackgroundLoad, ProgressOnlyGrowsAndTheSceneComesAFrameLaterAtTheEarliest) {
    std::shared_ptr<SceneLoadOperation> op;
    Scenes::AfterLoad().AddListener([&] {
        // Loading Stage1 fires this listener again. The guard keeps that from starting a second
        // load and replacing the operation being watched.
        if (!op) op = Scenes::LoadInBackground("Stage1");
    });
    // Title is already active, but loading it again is a real load and fires the listener, which
    // puts the background request inside a frame.
    Scenes::Load("Title");
    scene.Step();
    ASSERT_TRUE(op);
    EXPECT_EQ(Scenes::Active().name, "Title");
    float last = op->Progress();
    // The limit of 600 frames turns a load that never ends into a failed test instead of a hang.
    for (int frame = 0; frame < 600 && !op->IsDone(); ++frame) {
        // Frames run freely against the worker, then frame 49, 99 and so on wait for it. Progress
        // is thus sampled during the read, yet a slow machine cannot use up all the frames.
        if (GetParam() && frame % 50 == 49) Scenes::WaitForBackgroundReads();
        scene.Step();
        EXPECT_GE(op->Progress(), last);
        last = op->Progress();
        if (!GetParam() && frame == 0) {
            EXPECT_TRUE(op->IsDone());
        }
    }
    EXPECT_TRUE(op->IsDone());
    EXPECT_FLOAT_EQ(op->Progress(), 1.0f);
    EXPECT_EQ(Scenes::Active().name, "Stage1");
}

TEST_P(BackgroundLoad, OneSceneSwitchPerFrameImmediateLoadsFirst) {
    auto op = Start("Title");
    // Held back so the read can finish without a switch. Allowing it below then makes it compete
    // with Load in the same frame.
    op->AllowActivation(false);
    scene.Step();  // read and checked
    op->AllowActivation(true);
    // Asked for after the background scene was allowed, yet it goes first, so the order of
    // requests does not decide. The background scene is not dropped: it takes the next frame and
    // replaces Stage1.
    Scenes::Load("Stage1");
    scene.Step();
    EXPECT_EQ(Scenes::Active().name, "Stage1");
    EXPECT_FALSE(op->IsDone());
    scene.Step();
    EXPECT_TRUE(op->IsDone());
    EXPECT_EQ(Scenes::Active().name, "Title");
}

// A file that does not read, parse or check: logged, Failed(), and nothing else happens.
TEST_P(BackgroundLoad, AFileThatDoesNotLoadFailsTheOperationAndNothingElse) {
    struct Case {
        const char* name;
        const char* text;  // null: no file at all
        const char* expected;
    };
    // Each case fails at a different stage: Garbled is cut off and does not parse, Broken parses
    // but has an unknown component, and Missing has neither text nor file.
    for (const Case& c : {Case{"Garbled", R"({ "objects": [ )", "not valid JSON"},
                          Case{"Broken", nullptr, "unknown component type 'Nope'"},
                          Case{"Missing", nullptr, "scenes/Missing.json: file not found"}}) {
        SCOPED_TRACE(c.name);
        auto list = Scenes::SceneList();
        // A name off the list would be refused before any read, and the test would see the wrong
        // failure.
        list.push_back(c.name);
        Scenes::SetSceneList(list);
        if (c.text) Scenes::UseSceneText(c.name, c.text);
        scene.Log().Clear();
        auto op = Start(c.name);
        scene.Step(2);
        EXPECT_TRUE(op->IsDone());
        EXPECT_TRUE(op->Failed());
        // A failed operation is done without reaching 1.0, so code that waits for full progress
        // instead of IsDone() would wait forever.
        EXPECT_LT(op->Progress(), 1.0f);
        EXPECT_TRUE(
            scene.Log().ContainsSubstring("scene '" + std::string(c.name) + "' did not load"));
        EXPECT_TRUE(scene.Log().ContainsSubstring(c.expected)) << c.expected;
        EXPECT_EQ(Scenes::Active().name, "Title");
        EXPECT_NE(scene.Find("TitleObject"), nullptr);
        EXPECT_TRUE(Probe::Calls().empty());
    }
}

// A big scene keeps the worker busy while the game switches scenes, and while everything
// is torn down.
TEST_P(BackgroundLoad, SceneSwitchesAndTeardownWhileAReadIsInFlightAreSafe) {
    // Each of the 3000 generated objects ends in a comma, so the closing entry is needed for valid
    // JSON. It is also the only named one, and finding it shows that the text was built to its
    // end.
    std::string big = R"({ "objects": [ )";
    for (int i = 0; i < 3000; ++i)
        big +=
            R"({ "id": "o)" + std::to_string(i) + R"(", "transform": { "position": [1, 2, 3] } },)";
    big += R"({ "id": "last", "name": "BigLast" } ] })";
    scene.SetScenes({{"Title", SceneWithProbe("TitleObject", "title")},
                     {"Stage1", SceneWithProbe("StageObject", "stage")},
                     {"Big", big}});
    // Not waited for, so that both switches below can happen while the worker is still reading.
    auto op = Scenes::LoadInBackground("Big");
    Scenes::Load("Stage1");
    scene.Step();
    EXPECT_EQ(Scenes::Active().name, "Stage1");
    Scenes::Load("Title");
    scene.Step();
    Scenes::WaitForBackgroundReads();
    scene.Step(2);
    EXPECT_TRUE(op->IsDone());
    EXPECT_FALSE(op->Failed());
    EXPECT_EQ(Scenes::Active().name, "Big");
    EXPECT_NE(scene.Find("BigLast"), nullptr);

    // Torn down mid-read: the runtime's end waits for the worker, and the result it leaves
    // queued goes with that runtime; the next one never sees it.
    auto orphan = Scenes::LoadInBackground("Big");
    scene.Restart();
    scene.SetScenes({{"Title", SceneWithProbe("TitleObject", "title")}});
    ASSERT_TRUE(Scenes::LoadNow("Title").Ok());
    scene.Step(3);
    // The handle outlives the runtime that would have completed it and is never marked done. Code
    // holding one across a restart cannot wait on it.
    EXPECT_FALSE(orphan->IsDone());
    EXPECT_EQ(Scenes::Active().name, "Title");
    Scenes::LoadInBackground("Title");  // left running for the fixture's teardown
}

TEST(SceneList, ReadsTheListAndRefusesBadOnes) {
    SceneFixture scene;
    scene.WriteContent("scenes.json", R"({ "scenes": ["Title", "Stage1"] })");
    ASSERT_TRUE(Scenes::LoadSceneList().Ok());
    EXPECT_EQ(Scenes::Count(), 2);
    EXPECT_EQ(Scenes::IndexOf("Stage1"), 1);
    EXPECT_EQ(Scenes::IndexOf("Stage2"), -1);

    struct Case {
        const char* json;
        const char* expected;
    };
    // The errors give a JSON path where one value is at fault: the number 3 is the second entry,
    // hence $.scenes[1]. 1e400 is valid JSON syntax but too large for a double.
    for (const Case& c : {Case{R"({ "scenes": "Title" })", "$.scenes"},
                          Case{R"({ "scenes": ["Title", 3] })", "$.scenes[1]"},
                          Case{R"({ "scenes": ["Title", "../etc"] })", "not a plain scene name"},
                          Case{R"({ "scenes": ["A", "A"] })", "listed twice"},
                          Case{R"({ "list": [] })", "scenes.json"},
                          Case{R"({ "scenes": ["Title", 1e400] })", "at $.scenes[1]"}}) {
        SCOPED_TRACE(c.json);
        scene.WriteContent("scenes.json", c.json);
        auto r = Scenes::LoadSceneList();
        ASSERT_FALSE(r.Ok());
        EXPECT_NE(r.ErrorText().find(c.expected), std::string::npos) << r.ErrorText();
        EXPECT_EQ(Scenes::Count(), 2);  // the old list stays
    }
}

TEST(SceneList, LoadsSceneFilesFromTheContentFolder) {
    SceneFixture scene;
    scene.WriteContent("scenes.json", R"({ "scenes": ["Only"] })");
    // A listed name is looked up as scenes/<name>.json in the content folder, so "Only" needs this
    // exact path.
    scene.WriteContent("scenes/Only.json", SceneWithProbe("FromFile", "file"));
    ASSERT_TRUE(Scenes::LoadSceneList().Ok());
    auto r = Scenes::LoadNow("Only");
    ASSERT_TRUE(r.Ok()) << r.ErrorText();
    EXPECT_NE(scene.Find("FromFile"), nullptr);
    EXPECT_EQ(Scenes::Active().index, 0);
}

TEST(ContentScenes, EveryListedSceneOfTheBuiltContentLoads) {
    // Content comes from a separate build step, so a tree without it skips the test instead of
    // failing it.
    if (!std::filesystem::is_directory(GLIMWISE_BUILT_CONTENT "/art"))
        GTEST_SKIP() << "the content is not built";
    SceneFixture scene;
    ASSERT_TRUE(Scenes::LoadSceneList().Ok());
    // Loops over a copy, so that nothing a load does to the list can invalidate the iteration.
    for (const std::string& name : std::vector<std::string>(Scenes::SceneList())) {
        SCOPED_TRACE(name);
        auto r = scene.LoadContentScene(name);
        EXPECT_TRUE(r.Ok()) << r.ErrorText();
        scene.Step(2);
    }
}
