// Misses: taps that no target takes reach the detector behind the picture, cost a heart each
// and end the stage at the third.
#include <cmath>

#include "StageFixture.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "game/hints/HintManager.h"
#include "game/hints/HintTarget.h"
#include "game/stage_play/SpawnSpriteOnClick.h"

using game::HintManager;
using game::SpawnSpriteOnClick;

namespace {

const engine::Vector2 kEmpty{0, -3};  // picture with no target on it

// AddDetector only fills extraObjects, so it must run before Load. AddHints, ShowHintOn and the
// taps work on the live scene and need Load first; most tests also step one more frame, because
// the detector's collider is not on before that.
class MissTest : public StageFixture {
protected:
    // The detector behind the targets (z 1), its hearts, its popup and its marker template.
    void AddDetector(int hearts = 3, bool popup = true) {
        m_scene.WriteContent("templates/Marker.json", R"({"objects": [
            {"id": "root", "name": "MissMarker", "components": [{"type": "SpriteRenderer"}]}]})");
        // The hearts go into extraObjects before the popup and the detector, and the detector's
        // list refers to them by id in the same order. One test relies on Heart1 being element 1.
        Json heartRefs = Json::array();
        for (int i = 0; i < hearts; ++i) {
            const std::string id = "Heart" + std::to_string(i);
            extraObjects.push_back({{"id", id},
                                    {"name", id},
                                    {"parent", "canvas"},
                                    {"components", {{{"type", "LayoutRect"}}}}});
            heartRefs.push_back({{"ref", id}});
        }
        Json detector = {{"type", "SpawnSpriteOnClick"},
                         {"spawnedPrefab", "templates/Marker.json"},
                         {"heartIcons", heartRefs},
                         {"wrongClip", "audio/fx/wrong.wav"},
                         {"failedClip", "audio/fx/failed.wav"}};
        // Without a popup the field is left out entirely, which is the case where misses never end
        // the stage.
        if (popup) {
            extraObjects.push_back({{"id", "popup"},
                                    {"name", "GameOver"},
                                    {"parent", "canvas"},
                                    {"components", {{{"type", "LayoutRect"}}}}});
            detector["gameOverPopup"] = {{"ref", "popup"}};
        }
        // The collider covers the whole picture but starts disabled, and the detector switches it
        // on itself. At z 1 it lies behind the targets, so a target in front takes the tap first.
        extraObjects.push_back(
            {{"id", "detector"},
             {"name", "MissDetector"},
             {"transform", {{"position", {0, 0, 1}}}},
             {"components",
              {{{"type", "BoxCollider2D"}, {"size", {12, 12}}, {"enabled", false}}, detector}}});
    }
    // The run's hint manager, on an object of its own; one that lives on from an earlier
    // load is taken as it is.
    HintManager& AddHints() {
        if (!HintManager::Instance) {
            engine::SceneObject& holder = engine::World::Get().CreateObject("Hints");
            HintManager::Instance = engine::Ref<HintManager>(&holder.AddComponent<HintManager>());
        }
        HintManager& hints = *HintManager::Instance;
        // A manager taken over from an earlier load may still carry the mark of a find or a
        // visible hint. Either would keep the next miss from counting.
        hints.correctClicked = false;
        hints.HideHint();
        return hints;
    }
    // A hint spotlighting the one target named, through the hint button's handler.
    void ShowHintOn(HintManager& hints, const std::string& name) {
        engine::SceneObject& target = m_scene.Object(name);
        // An existing component is reused, so asking for the same target again does not put a
        // second one on it.
        auto* hintTarget = target.GetComponent<game::HintTarget>();
        if (!hintTarget) hintTarget = &target.AddComponent<game::HintTarget>();
        // With a single entry in the list the hint has no other target to choose.
        hints.hintTargets = {engine::Ref<game::HintTarget>(hintTarget)};
        hints.OnHintButtonClicked();
        ASSERT_TRUE(hints.isHintActive());
    }

    SpawnSpriteOnClick& Detector() { return m_scene.Get<SpawnSpriteOnClick>("MissDetector"); }
    // Goes through the main camera at z 0, the plane of the targets, so tests can name taps in
    // world units.
    engine::Vector2 Screen(engine::Vector2 world) {
        return engine::Camera::Main()
            ->WorldToScreenPoint(engine::Vector3(world.x, world.y, 0))
            .XY();
    }
    void TapAt(engine::Vector2 world) { m_scene.Tap(Screen(world)); }
    // Counts the log lines of a miss since the log was last cleared. Unlike missCount, it can be
    // read without a detector and carries on across loads, so loops that load again have to clear
    // the log.
    int Misses() { return m_scene.Log().Count(engine::LogLevel::Info, "❌ ミスクリック"); }
    bool Shown(const std::string& name) { return m_scene.Object(name).IsActiveSelf(); }
};

}  // namespace

TEST_F(MissTest, TheFirstFrameHidesThePopupShowsTheHeartsAndArmsTheColliderAFrameLater) {
    AddDetector();
    extraObjects[1]["active"] = false;  // a heart hidden in the scene data
    Load();
    EXPECT_FALSE(Shown("GameOver"));
    EXPECT_TRUE(Shown("Heart1"));
    EXPECT_EQ(Detector().cam.Get(), engine::Camera::Main());
    // Off after the first frame and on after the second, so a tap in the very first frame cannot
    // cost a heart.
    auto& trigger = m_scene.Get<engine::BoxCollider2D>("MissDetector");
    EXPECT_FALSE(trigger.IsEnabled());
    m_scene.Step();
    EXPECT_TRUE(trigger.IsEnabled());
}

TEST_F(MissTest, EachMissShowsAMarkerPlaysWrongAndTakesTheNextHeart) {
    // Five hearts for a limit of three: the stage ends by the number of misses, not when the
    // hearts run out.
    AddDetector(5);
    Load();
    m_scene.Step();
    AddHints();
    TapAt(kEmpty);
    EXPECT_EQ(Misses(), 1);
    EXPECT_EQ(Traces("fx wrong audio/fx/wrong.wav"), 1);
    EXPECT_FALSE(Shown("Heart0"));
    EXPECT_TRUE(Shown("Heart1"));
    engine::SceneObject* marker = m_scene.Find("MissMarker");
    ASSERT_NE(marker, nullptr);
    EXPECT_NEAR(marker->Transform().Position().x, kEmpty.x, 0.01f);
    EXPECT_NEAR(marker->Transform().Position().y, kEmpty.y, 0.01f);
    // The marker lies in the plane of the targets, not at the detector's z of 1.
    EXPECT_EQ(marker->Transform().Position().z, 0.0f);
    // 0.3 s is within the marker's life of 0.35 s, and 0.1 s more makes 0.4, which is past it.
    m_scene.StepSeconds(0.3);  // lives 0.35 s
    EXPECT_NE(m_scene.Find("MissMarker"), nullptr);
    m_scene.StepSeconds(0.1);
    EXPECT_EQ(m_scene.Find("MissMarker"), nullptr);

    TapAt({3, -3});
    TapAt({-3, 3});
    EXPECT_EQ(Misses(), 3);
    EXPECT_EQ(Detector().missCount, 3);
    EXPECT_EQ(Traces("fx wrong audio/fx/wrong.wav"), 3);  // the third too
    EXPECT_FALSE(Shown("Heart2"));
    EXPECT_TRUE(Shown("Heart3"));
    EXPECT_TRUE(Shown("Heart4"));
    // The targets are out of play at once; the popup waits half a second.
    EXPECT_FALSE(m_scene.Get<engine::BoxCollider2D>("A").IsEnabled());
    EXPECT_FALSE(m_scene.Get<engine::BoxCollider2D>("E").IsEnabled());
    m_scene.StepSeconds(0.45);
    EXPECT_FALSE(Shown("GameOver"));
    EXPECT_EQ(Traces("fx failed"), 0);
    m_scene.StepSeconds(0.05);
    EXPECT_TRUE(Shown("GameOver"));
    EXPECT_EQ(Traces("fx failed audio/fx/failed.wav"), 1);

    // A miss that still gets through counts again and ends the stage again.
    TapAt(kEmpty);
    EXPECT_EQ(Detector().missCount, 4);
    EXPECT_FALSE(Shown("Heart3"));
    m_scene.StepSeconds(0.5);
    EXPECT_EQ(Traces("fx failed audio/fx/failed.wav"), 2);
}

TEST_F(MissTest, HalfASecondIsGameTime) {
    AddDetector();
    Load();
    m_scene.Step();
    for (int i = 0; i < 3; ++i) TapAt(kEmpty);
    // At half speed 0.6 s make 0.3 s of game time, so the popup is still hidden; with 0.45 s more
    // it is 0.525, past the half second.
    engine::Time::SetScale(0.5f);
    m_scene.StepSeconds(0.6);
    EXPECT_FALSE(Shown("GameOver"));
    m_scene.StepSeconds(0.45);
    EXPECT_TRUE(Shown("GameOver"));
    // The scale is static and would slow down the tests that follow.
    engine::Time::SetScale(1);
}

TEST_F(MissTest, WithoutAPopupMissesCountButNeverEndTheStage) {
    AddDetector(2, false);
    Load();
    m_scene.Step();
    AddHints();
    // Four misses with two hearts: a miss with no heart left to take still counts and plays its
    // sound.
    for (int i = 0; i < 4; ++i) TapAt(kEmpty);
    m_scene.StepSeconds(1);
    EXPECT_EQ(Misses(), 4);
    EXPECT_EQ(Traces("fx wrong"), 4);
    EXPECT_EQ(Traces("fx failed"), 0);
    EXPECT_FALSE(Shown("Heart0"));
    EXPECT_FALSE(Shown("Heart1"));
    EXPECT_TRUE(m_scene.Get<engine::BoxCollider2D>("A").IsEnabled());
    // World position of A. Its find shows that the targets stayed in play after more than three
    // misses.
    TapAt({-2, 1});  // still findable
    EXPECT_EQ(Traces("fx right"), 1);
}

TEST_F(MissTest, AFindAbsorbsTheNextClickThatReachesTheDetector) {
    // The finding tap's release comes while the target is still shown, or after it is gone.
    for (int framesHeld : {1, 4}) {
        SCOPED_TRACE(framesHeld);
        AddDetector();
        Load();
        m_scene.Step();
        HintManager& hints = AddHints();
        m_scene.Press(Screen({-2, 1}));
        m_scene.Step(framesHeld);
        EXPECT_EQ(Shown("A"), framesHeld == 1);
        m_scene.Release(Screen({-2, 1}));
        m_scene.Step();
        EXPECT_FALSE(Shown("A"));
        EXPECT_EQ(Traces("fx right audio/fx/right.wav"), 1);
        EXPECT_EQ(Misses(), 0);
        EXPECT_EQ(Traces("fx wrong"), 0);
        // The find leaves this mark, and the next click that reaches the detector clears it
        // instead of costing a heart.
        EXPECT_TRUE(hints.correctClicked);

        TapAt(kEmpty);  // absorbed
        EXPECT_FALSE(hints.correctClicked);
        EXPECT_EQ(Misses(), 0);
        // A is gone and the mark is used up, so the same spot that gave a find now costs the first
        // heart. Heart1 is still there, which shows it was only one.
        TapAt({-2, 1});  // where the found target was: empty picture now
        EXPECT_EQ(Misses(), 1);
        EXPECT_TRUE(Shown("Heart1"));
        // The next pass calls AddDetector again. Without emptying the list the objects would be in
        // the scene twice under the same ids, and the misses of both passes would add up in the
        // log.
        extraObjects = Json::array();
        m_scene.Log().Clear();
    }
}

TEST_F(MissTest, ATargetWhoseColliderIsOffIsEmptyPictureUnlessAHintShows) {
    AddDetector();
    Load();
    m_scene.Step();
    HintManager& hints = AddHints();
    // Switching taps off turns the collider off too, so the tap passes through C and reaches the
    // detector.
    Hidden("C").SetClickable(false);
    TapAt({0, 1});
    EXPECT_EQ(Misses(), 1);
    EXPECT_TRUE(Shown("C"));
    EXPECT_FALSE(Hidden("C").IsFound);

    // While a hint is showing, no tap is a miss, neither on the switched-off target nor on the
    // empty picture. The hint is on E, so where the tap lands makes no difference.
    ShowHintOn(hints, "E");
    TapAt({0, 1});
    TapAt(kEmpty);
    EXPECT_EQ(Misses(), 1);
    EXPECT_EQ(Detector().missCount, 1);
    EXPECT_EQ(Traces("fx wrong"), 1);

    // The flag of a find is used up by the next click, hint or not.
    hints.correctClicked = true;
    TapAt(kEmpty);
    EXPECT_FALSE(hints.correctClicked);
    hints.HideHint();
    TapAt(kEmpty);
    EXPECT_EQ(Misses(), 2);
}

TEST_F(MissTest, ATapOverAHiddenObjectOrHintTargetBehindTheDetectorIsNoMiss) {
    for (bool hintTarget : {false, true}) {
        SCOPED_TRACE(hintTarget);
        AddDetector();
        // At z 2 this object lies behind the detector at z 1, so the detector gets the click. It
        // has to look at whatever else is under the pointer before it calls the click a miss.
        Json behind = {{"id", "behind"},
                       {"name", "Behind"},
                       {"transform", {{"position", {0, -3, 2}}}},
                       {"components", {{{"type", "BoxCollider2D"}}}}};
        if (!hintTarget) behind["components"].push_back({{"type", "HiddenObj"}});
        extraObjects.push_back(behind);
        Load();
        m_scene.Step();
        // In this pass the object has no HiddenObj, so the hint component alone must be enough to
        // make the tap a correct one.
        if (hintTarget) m_scene.Object("Behind").AddComponent<game::HintTarget>();
        TapAt(kEmpty);
        EXPECT_TRUE(m_scene.LogHas(engine::LogLevel::Info, "✅ 正解クリック"));
        EXPECT_EQ(Misses(), 0);
        EXPECT_TRUE(Shown("Heart0"));
        // Switched off, it no longer counts.
        m_scene.Get<engine::BoxCollider2D>("Behind").SetEnabled(false);
        TapAt(kEmpty);
        EXPECT_EQ(Misses(), 1);
        extraObjects = Json::array();
        m_scene.Log().Clear();
    }
}

TEST_F(MissTest, OnlyATapOfThePrimaryPointerMisses) {
    AddDetector();
    Load();
    m_scene.Step();
    const engine::Vector2 at = Screen(kEmpty);
    // The secondary button.
    engine::Input::QueueMouseButton(1, true, at);
    m_scene.Step();
    engine::Input::QueueMouseButton(1, false, at);
    m_scene.Step();
    // A drag across the picture is a pan, also when it ends where it began.
    for (engine::Vector2 end : {at + engine::Vector2(0, 60), at}) {
        m_scene.Press(at);
        m_scene.Step();
        m_scene.Move(at + engine::Vector2(0, 120));
        m_scene.Step();
        m_scene.Move(at);
        m_scene.Step();
        m_scene.Release(end);
        m_scene.Step();
    }
    // A pinch whose first finger stays put.
    engine::Input::QueueTouch(0, engine::TouchPhase::Began, at);
    m_scene.Step();
    engine::Input::QueueTouch(1, engine::TouchPhase::Began, at + engine::Vector2(200, 0));
    m_scene.Step();
    engine::Input::QueueTouch(1, engine::TouchPhase::Moved, at + engine::Vector2(300, 0));
    m_scene.Step();
    engine::Input::QueueTouch(1, engine::TouchPhase::Ended, at + engine::Vector2(300, 0));
    m_scene.Step();
    engine::Input::QueueTouch(0, engine::TouchPhase::Ended, at);
    m_scene.Step(2);
    EXPECT_EQ(Misses(), 0);
    // A finger that wobbles a little still taps.
    m_scene.Press(at);
    m_scene.Step();
    // About 3.6 pixels off the press, little enough to be a tap. It also shows that the drags and
    // the pinch left nothing behind that blocks the next one.
    m_scene.Release(at + engine::Vector2(3, -2));
    m_scene.Step();
    EXPECT_EQ(Misses(), 1);
}

// The detector takes the main camera once, on its first frame. With none active then, it goes
// without for good, and the tap costs no heart.
TEST(MissWithoutCamera, NoClickIsEverCounted) {
    SceneFixture scene(R"({"objects": [
        {"id": "cam", "name": "Main Camera", "active": false, "transform": {"position": [0, 0, -10]},
         "components": [{"type": "Camera", "main": true, "orthographic": true, "size": 5}]},
        {"id": "canvas", "name": "Canvas", "components": [{"type": "Canvas"}]},
        {"id": "heart", "name": "Heart", "parent": "canvas", "components": [{"type": "LayoutRect"}]},
        {"id": "detector", "name": "MissDetector", "components": [
            {"type": "BoxCollider2D", "size": [12, 12]},
            {"type": "SpawnSpriteOnClick", "heartIcons": [{"ref": "heart"}]}]}]})");
    // The second frame gives the detector the time it needs to arm, so the missing count is not
    // just due to a tap that came too early.
    scene.Step(2);
    scene.Object("Main Camera").SetActive(true);  // too late: taken on the first frame
    scene.Tap(scene.ScreenPointOf("MissDetector"));
    scene.Step();
    EXPECT_FALSE(scene.LogHas(engine::LogLevel::Info, "❌ ミスクリック"));
    EXPECT_TRUE(scene.Object("Heart").IsActiveSelf());
    EXPECT_EQ(scene.Get<SpawnSpriteOnClick>("MissDetector").missCount, 0);
}

// A room built in 3D: the detector sits on the room, which the scenery's 3D colliders belong
// to, so a tap on the floor reaches it; the camera's ray judges the tap.
TEST(MissIn3D, ATapOnTheFloorMissesWithTheMarkerOnItAndATapOnATargetFindsIt) {
    SceneFixture scene;
    scene.WriteContent("templates/marker.json",
                       R"({"objects": [{"id": "m", "name": "MissMarker"}]})");
    // The floor box is 0.2 high and centred at y -0.1, so its top is at y 0. The room has no
    // collider of its own; the floor is its child, which is how the tap gets to the detector.
    auto loaded = scene.Load(R"({"objects": [
        {"id": "cam", "name": "Main Camera", "transform": {"position": [0, 4, -6], "rotation": [30, 0, 0]},
         "components": [{"type": "Camera", "main": true, "orthographic": false}]},
        {"id": "canvas", "name": "Canvas", "components": [{"type": "Canvas"}]},
        {"id": "heart", "name": "Heart", "parent": "canvas", "components": [{"type": "LayoutRect"}]},
        {"id": "room", "name": "Room", "components": [
            {"type": "SpawnSpriteOnClick", "heartIcons": [{"ref": "heart"}],
             "spawnedPrefab": "templates/marker.json", "lifespan": 5}]},
        {"id": "floor", "name": "Floor", "parent": "room", "transform": {"position": [0, -0.1, 0]},
         "components": [{"type": "BoxCollider", "size": [20, 0.2, 20]}]},
        {"id": "car", "name": "Car", "transform": {"position": [0, 0.5, 0]},
         "components": [{"type": "BoxCollider"}, {"type": "HiddenObj"}]}]})");
    ASSERT_TRUE(loaded.Ok()) << loaded.ErrorText();
    scene.Step(2);
    // The camera looks down at the car near the middle of the view. A point a tenth up from the
    // bottom edge meets the floor in front of the car, so the tap cannot hit the target.
    const engine::Vector2 floorPoint(engine::Screen::Width() * 0.5f,
                                     engine::Screen::Height() * 0.1f);
    scene.Tap(floorPoint);
    scene.Step();
    EXPECT_TRUE(scene.LogHas(engine::LogLevel::Info, "❌ ミスクリック"));
    EXPECT_FALSE(scene.Object("Heart").IsActiveSelf());
    EXPECT_EQ(scene.Get<SpawnSpriteOnClick>("Room").missCount, 1);
    engine::SceneObject* marker = scene.Find("MissMarker");
    ASSERT_NE(marker, nullptr);
    const engine::Vector3 at = marker->Transform().Position();
    // Projected back to the screen, the marker must land on the tapped pixel. The z of the result
    // is its depth from the camera, used for the size below.
    const engine::Vector3 seen = engine::Camera::Main()->WorldToScreenPoint(at);
    EXPECT_NEAR(seen.x, floorPoint.x, 0.5f);
    EXPECT_NEAR(seen.y, floorPoint.y, 0.5f);
    EXPECT_GT(at.y, 0) << "just in front of the floor";
    // Turned to the camera and sized to the view: a near miss shows no bigger than a far one.
    const engine::Transform& holder = *marker->Transform().Parent();
    EXPECT_EQ(holder.Rotation(), scene.Object("Main Camera").Transform().Rotation());
    const float depth = seen.z;
    // 2 x depth x tan(30°) is the height of the view at that depth, with 30° as half the view
    // angle, and the marker gets 0.07 of it. At depth 5 the view is about 5.77 high and the scale
    // about 0.40.
    EXPECT_NEAR(holder.LocalScale().x, 0.07f * 2 * depth * std::tan(30 * 0.017453292f), 1e-2f);
    scene.StepSeconds(5.1);
    EXPECT_EQ(scene.Find("MissMarker"), nullptr);

    // The car is not part of the room, so its tap is a find and the count of misses stays at one.
    scene.TapObject("Car");
    scene.Step();
    EXPECT_TRUE(scene.Get<game::HiddenObj>("Car").IsFound);
    EXPECT_EQ(scene.Get<SpawnSpriteOnClick>("Room").missCount, 1);
}
