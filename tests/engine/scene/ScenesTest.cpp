#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/World.h"
#include "engine/scene/Scenes.h"
#include "support/Probe.h"
#include "support/SceneFixture.h"

using namespace engine;

namespace {
std::string SceneWithProbe(const std::string& objectName, const std::string& label) {
    return R"({ "objects": [ { "id": "p", "name": ")" + objectName +
           R"(", "components": [ { "type": "TestProbe", "label": ")" + label + R"(" } ] } ] })";
}

struct ScenesTest : ::testing::Test {
    SceneFixture scene;
    void SetUp() override {
        scene.SetScenes(
            {{"Title", SceneWithProbe("TitleObject", "title")},
             {"Stage1", SceneWithProbe("StageObject", "stage")},
             {"Broken",
              R"({ "objects": [ { "id": "x", "components": [ { "type": "Nope" } ] } ] })"}});
        ASSERT_TRUE(Scenes::LoadNow("Title").Ok());
        scene.Step();
        Probe::Calls().clear();
    }
};
}  // namespace

TEST_F(ScenesTest, LoadTakesEffectAtTheEndOfTheFrameInContractOrder) {
    Scenes::AfterLoad.AddListener(
        [] { Probe::Calls().push_back(std::string("after-load:") + Scenes::Active().name); });
    Scenes::Load("Stage1");
    EXPECT_EQ(Scenes::Active().name, "Title");  // nothing yet
    EXPECT_TRUE(Probe::Calls().empty());
    scene.Step();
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

    Scenes::Load(0);
    scene.Step();
    EXPECT_EQ(Scenes::Active().name, "Title");
    EXPECT_EQ(Scenes::IndexOf("Broken"), 2);
    EXPECT_EQ(Scenes::Count(), 3);
}

TEST_F(ScenesTest, KeptAliveObjectsSurviveLoadsAndRuntimeObjectsJoinTheActiveScene) {
    SceneObject& keeper = World::Get().CreateObject("Keeper");
    KeepAcrossSceneLoads(keeper);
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
    ASSERT_TRUE(Scenes::LoadNow("Title").Ok());
    Scenes::Load("Stage1");
    scene.Step();
    ASSERT_EQ(Scenes::Active().name, "Stage1");
    for (const char* name : {"MadeOnDisabled", "MadeOnDestroyed"}) {
        SCOPED_TRACE(name);
        ASSERT_NE(scene.Find(name), nullptr);
        EXPECT_EQ(scene.Find(name)->SceneId(), Scenes::Active().sceneId);
    }
    Scenes::Load("Stage2");
    scene.Step();
    EXPECT_EQ(scene.Find("MadeOnDisabled"), nullptr);
    EXPECT_EQ(scene.Find("MadeOnDestroyed"), nullptr);
    EXPECT_EQ(scene.Find("StageObject"), nullptr);
}

TEST_F(ScenesTest, UnlistedNamesAndIndicesAreRefusedAndNothingHappens) {
    for (const char* name : {"Nowhere", "../scenes/Stage1", "sub/Stage1", "a\\b", ""}) {
        SCOPED_TRACE(name);
        scene.Log().Clear();
        Scenes::Load(name);
        auto op = Scenes::LoadInBackground(name);
        EXPECT_TRUE(op->IsDone());
        EXPECT_TRUE(op->Failed());
        scene.Step(2);
        EXPECT_EQ(Scenes::Active().name, "Title");
        EXPECT_TRUE(scene.Log().ContainsSubstring("nothing was loaded"));
    }
    for (int index : {-1, 3, 100}) {
        Scenes::Load(index);
        scene.Step();
        EXPECT_EQ(Scenes::Active().name, "Title");
    }
    EXPECT_TRUE(scene.Log().ContainsSubstring("scene index 100 is not in the scene list"));
    EXPECT_TRUE(Probe::Calls().empty());
}

TEST_F(ScenesTest, AFailedLoadLeavesTheOldSceneRunning) {
    Scenes::Load("Broken");
    scene.Step();
    EXPECT_EQ(Scenes::Active().name, "Title");
    EXPECT_NE(scene.Find("TitleObject"), nullptr);
    EXPECT_TRUE(scene.Log().ContainsSubstring("scene 'Broken' did not load"));
    EXPECT_TRUE(scene.Log().ContainsSubstring("unknown component type 'Nope'"));
    EXPECT_TRUE(Probe::Calls().empty());
}

TEST_F(ScenesTest, BackgroundLoadHoldsActivationUntilAllowed) {
    auto op = Scenes::LoadInBackground("Stage1");
    op->AllowActivation(false);
    EXPECT_FLOAT_EQ(op->Progress(), 0.0f);
    scene.Step();
    EXPECT_FLOAT_EQ(op->Progress(), 0.9f);
    scene.Step(5);
    EXPECT_FALSE(op->IsDone());
    EXPECT_EQ(Scenes::Active().name, "Title");
    op->AllowActivation(true);
    scene.Step();
    EXPECT_TRUE(op->IsDone());
    EXPECT_FALSE(op->Failed());
    EXPECT_FLOAT_EQ(op->Progress(), 1.0f);
    EXPECT_EQ(Scenes::Active().name, "Stage1");
}

TEST_F(ScenesTest, OneSceneSwitchPerFrameImmediateLoadsFirst) {
    auto op = Scenes::LoadInBackground("Title");
    scene.Step();  // parsed
    Scenes::Load("Stage1");
    scene.Step();
    EXPECT_EQ(Scenes::Active().name, "Stage1");
    EXPECT_FALSE(op->IsDone());
    scene.Step();
    EXPECT_TRUE(op->IsDone());
    EXPECT_EQ(Scenes::Active().name, "Title");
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
    for (const Case& c : {Case{R"({ "scenes": "Title" })", "$.scenes"},
                          Case{R"({ "scenes": ["Title", 3] })", "$.scenes[1]"},
                          Case{R"({ "scenes": ["Title", "../etc"] })", "not a plain scene name"},
                          Case{R"({ "scenes": ["A", "A"] })", "listed twice"},
                          Case{R"({ "list": [] })", "scenes.json"}}) {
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
    scene.WriteContent("scenes/Only.json", SceneWithProbe("FromFile", "file"));
    ASSERT_TRUE(Scenes::LoadSceneList().Ok());
    auto r = Scenes::LoadNow("Only");
    ASSERT_TRUE(r.Ok()) << r.ErrorText();
    EXPECT_NE(scene.Find("FromFile"), nullptr);
    EXPECT_EQ(Scenes::Active().index, 0);
}

TEST(ContentScenes, EveryListedSceneOfTheBuiltContentLoads) {
    if (!std::filesystem::is_directory(GLIMWISE_BUILT_CONTENT "/art"))
        GTEST_SKIP() << "the content is not built";
    SceneFixture scene;
    ASSERT_TRUE(Scenes::LoadSceneList().Ok());
    for (const std::string& name : std::vector<std::string>(Scenes::SceneList())) {
        SCOPED_TRACE(name);
        auto r = scene.LoadContentScene(name);
        EXPECT_TRUE(r.Ok()) << r.ErrorText();
        scene.Step(2);
    }
}
