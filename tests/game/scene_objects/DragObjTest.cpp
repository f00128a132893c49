// Dragging pieces onto drop regions: drops, drags over, returns, frozen axes, overlapping
// regions, the stage cameras during a drag, drags that end oddly, and the tap alternative.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/input/PointerRouter.h"
#include "engine/render/Camera.h"
#include "game/camera/CameraView2D.h"
#include "game/camera/CameraView3D.h"
#include "game/scene_objects/CurrentDragInfo.h"
#include "game/scene_objects/DragObj.h"
#include "game/scene_objects/DropRegion.h"
#include "game/stage_play/HiddenObj.h"
#include "game/stage_play/LevelManager.h"
#include "support/Probe.h"
#include "support/SceneFixture.h"

namespace {

using Json = nlohmann::json;
using engine::Vector2;
using engine::Vector3;

// Builds a scene reference. The "component" key is left out when no component is named, and the
// reference then means the object itself.
Json Ref(const std::string& id, const std::string& component = "") {
    Json r = {{"ref", id}};
    if (!component.empty()) r["component"] = component;
    return r;
}

// A stage with a draggable cup at (-2, 0), the "Tray" region at (2, 0) (2 x 2), a tap
// target "Key" that keeps the stage going, a level manager with its list, a panning 2D
// camera and a 3D orbit behaviour.
class DragObjTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEcho(false);
        // The record is static and outlives a scene, so a region left in it by an earlier test
        // would otherwise still count as the one under the pointer.
        game::CurrentDragInfo::CurrentDropRegion.Reset();
        // Written before any Load(), because the level manager names this template by path in
        // TargetImagePrefab.
        m_scene.WriteContent("templates/Entry.json", R"({"objects": [
            {"id": "root", "name": "Entry", "components": [
                {"type": "LayoutRect", "sizeDelta": [100, 100]}, {"type": "UIImage"},
                {"type": "HiddenObjUI", "targetSprite": {"ref": "root", "component": "UIImage"}}]}]})");
    }

    // Tests change these fields before calling Load(). cupFields and cameraFields are merged over
    // the component's JSON, so a key given here wins: a DropRegionName in cupFields replaces
    // "Tray". Assigning a whole new object to cameraFields drops the three defaults below, so a
    // test that does so names every field it needs.
    Json cupFields = Json::object();
    Json cameraFields = {{"_enablePan", true}, {"_enableZoom", true}, {"_infinitePan", true}};
    Json extraObjects = Json::array();
    bool withCamera = true;

    // Builds the stage from the current fields. A test may call it again for a new round: the
    // probe calls, the frame count and the drop record start afresh, and the listeners are added
    // to the new cup.
    void Load() {
        Json objects = Json::array();
        Json view = {{"type", "CameraView2D"}};
        view.update(cameraFields);
        if (withCamera)
            objects.push_back(
                {{"id", "cam"},
                 {"name", "Main Camera"},
                 {"transform", {{"position", {0, 0, -10}}}},
                 {"components",
                  {{{"type", "Camera"}, {"main", true}, {"orthographic", true}, {"size", 5}},
                   view}}});
        objects.push_back(
            {{"id", "orbit"},
             {"name", "Orbit"},
             {"components",
              {{{"type", "CameraView3D"}, {"orbitTarget", Ref("level")}, {"xMaxLimit", 360}}}}});
        Json drag = {{"type", "DragObj"}, {"DropRegionName", "Tray"}};
        drag.update(cupFields);
        // isClickActionTrigger is false, so a plain tap does not find the cup and a find in these
        // tests comes from the drag or tap-to-place path.
        objects.push_back(
            {{"id", "cup"},
             {"name", "Cup"},
             {"transform", {{"position", {-2, 0, 0}}}},
             {"components",
              {{{"type", "SpriteRenderer"}, {"sortingOrder", 5}},
               {{"type", "BoxCollider2D"}, {"size", {1, 1}}},
               {{"type", "HiddenObj"}, {"hiddenObjFoundType", 1}, {"isClickActionTrigger", false}},
               drag}}});
        objects.push_back(Region("tray", "Tray", {2, 0}, {2, 2}));
        objects.push_back(
            {{"id", "key"},
             {"name", "Key"},
             {"transform", {{"position", {0, 3, 0}}}},
             {"components",
              {{{"type", "BoxCollider2D"}, {"size", {1, 1}}}, {{"type", "HiddenObj"}}}}});
        objects.push_back(
            {{"id", "canvas"}, {"name", "Canvas"}, {"components", {{{"type", "Canvas"}}}}});
        objects.push_back({{"id", "panel"},
                           {"parent", "canvas"},
                           {"components",
                            {{{"type", "LayoutRect"}},
                             {{"type", "HiddenScrollView"},
                              {"mainPanel", Ref("panel")},
                              {"contentContainer", Ref("content")}}}}});
        objects.push_back(
            {{"id", "content"}, {"parent", "panel"}, {"components", {{{"type", "LayoutRect"}}}}});
        objects.push_back({{"id", "toggle"},
                           {"parent", "canvas"},
                           {"components", {{{"type", "LayoutRect"}}, {{"type", "Button"}}}}});
        objects.push_back({{"id", "level"},
                           {"name", "Level"},
                           {"components",
                            {{{"type", "LevelManager"},
                              {"TargetObjs", {Ref("cup", "HiddenObj"), Ref("key", "HiddenObj")}},
                              {"ToggleBtn", Ref("toggle", "Button")},
                              {"TargetImagePrefab", "templates/Entry.json"},
                              {"HorizontalScrollView", Ref("panel", "HiddenScrollView")},
                              {"VerticalScrollView", Ref("panel", "HiddenScrollView")}}}}});
        // Extra objects go last, which makes their regions later than the tray; the overlap test
        // relies on this to put the lid in front.
        for (const Json& o : extraObjects) objects.push_back(o);
        Probe::Calls().clear();
        overRegionFrames = 0;
        game::CurrentDragInfo::CurrentDropRegion.Reset();
        auto loaded = m_scene.Load(Json{{"objects", objects}}.dump());
        // A failed fatal assertion returns from Load() only; the test that called it runs on.
        ASSERT_TRUE(loaded.Ok()) << loaded.ErrorText();
        m_scene.Step();  // first frames: the level keys its targets, the piece takes its camera
        game::DragObj& cup = Cup();
        cup.onBeginDrag.AddListener([this](engine::Ref<game::DragObj> d) { Note("begin", d); });
        cup.onEndDrag.AddListener([this](engine::Ref<game::DragObj> d) { Note("end", d); });
        // Notes whether the cup was still on the level's list at the moment the event ran, which
        // pins the order of finding and reporting.
        cup.onDropRegion.AddListener([this](engine::Ref<game::DragObj> d) {
            Note(Listed("Cup") ? "drop (listed)" : "drop (found)", d);
        });
        // Fires on every frame over the region, so it is counted and not noted; otherwise it would
        // fill the call list that tests compare in order.
        cup.onDragToRegion.AddListener([this](engine::Ref<game::DragObj>) { ++overRegionFrames; });
    }

    // The object is named after `id`, while `name` is what a piece's DropRegionName is matched
    // against. The drop event records on the region's own probe, so the tray's shows up as
    // "tray:record". With a parent, `at` is relative to it: a bowl at (0, 0) under a table at (2,
    // 0) sits at (2, 0).
    static Json Region(const std::string& id, const std::string& name, std::vector<float> at,
                       std::vector<float> size, const std::string& parent = "") {
        Json o = {
            {"id", id},
            {"name", id},
            {"transform", {{"position", {at[0], at[1], 0}}}},
            {"components",
             {{{"type", "BoxCollider2D"}, {"size", size}},
              {{"type", "TestProbe"}, {"label", id}},
              {{"type", "DropRegion"},
               {"RegionName", name},
               {"DropRegionEvent", {{{"target", Ref(id, "TestProbe")}, {"method", "Record"}}}}}}}};
        if (!parent.empty()) o["parent"] = parent;
        return o;
    }

    // An event that hands over some other piece gets a different text, so it fails the comparison
    // instead of passing as the cup's.
    void Note(const std::string& what, const engine::Ref<game::DragObj>& piece) {
        Probe::Calls().push_back(piece.Get() == &Cup() ? what : what + " (other piece)");
    }

    // How often a region's drop event ran.
    static int Records(const std::string& label) {
        int n = 0;
        for (const std::string& c : Probe::Calls()) n += c == label + ":record";
        return n;
    }
    game::DragObj& Cup() { return m_scene.Get<game::DragObj>("Cup"); }
    engine::SceneObject& CupObject() { return m_scene.Object("Cup"); }
    // A found target leaves TargetObjDic, so a missing name is how these tests recognise a find.
    // Empty references are skipped before the owner is asked for.
    bool Listed(const std::string& name) {
        for (auto& [key, target] : m_scene.Get<game::LevelManager>("Level").TargetObjDic)
            if (target && target->Owner().Name() == name) return true;
        return false;
    }
    // Converts through the main camera as it stands at the time of the call, so after a pan the
    // same world point gives another screen point. It needs a main camera, and the test without
    // one does not use it.
    static Vector2 Screen(Vector2 world) {
        Vector3 s = engine::Camera::Main()->WorldToScreenPoint(Vector3(world.x, world.y, 0));
        return Vector2(s.x, s.y);
    }
    Vector2 CupPosition() { return CupObject().Transform().Position().XY(); }

    // Presses at `from`, moves there in `steps` frames, and holds; no release.
    void DragTo(Vector2 fromWorld, Vector2 toWorld, int steps = 6) {
        // The press must land on the piece for a drag to begin. The pointer then moves in equal
        // parts, from x = -2 to 2 in six steps of about 0.67, and the last one lands exactly on
        // the target because t is then 1. With the press and the closing step, a default call
        // takes eight frames.
        m_scene.Press(Screen(fromWorld));
        m_scene.Step();
        for (int i = 1; i <= steps; ++i) {
            float t = static_cast<float>(i) / static_cast<float>(steps);
            m_scene.Move(Screen(fromWorld + (toWorld - fromWorld) * t));
            m_scene.Step();
        }
        m_scene.Step();  // the region behind has seen the pointer
    }
    void Drop(Vector2 fromWorld, Vector2 toWorld) {
        DragTo(fromWorld, toWorld);
        m_scene.Release(Screen(toWorld));
        m_scene.Step();
    }

    SceneFixture m_scene;
    int overRegionFrames = 0;
};

TEST_F(DragObjTest, DropOnTheRegionHidesTheCupReportsItOnceThenRunsTheDropEventsInOrder) {
    Load();
    Drop({-2, 0}, {2, 0});
    EXPECT_FALSE(CupObject().IsActiveSelf());
    EXPECT_FALSE(Listed("Cup"));
    EXPECT_TRUE(Listed("Key"));
    std::vector<std::string> calls;
    // rfind with position 0 tests for a prefix. The tray's probe also notes other things that
    // happen to it; of its entries only the drop event's record is kept.
    for (const std::string& c : Probe::Calls())
        if (c.rfind("tray:", 0) != 0 || c == "tray:record") calls.push_back(c);
    // The drag's end is reported before the drop, the cup is off the list by the time of the drop
    // event, and the region's own list runs last.
    EXPECT_EQ(calls, (std::vector<std::string>{"begin", "end", "drop (found)", "tray:record"}));
    EXPECT_FALSE(game::CurrentDragInfo::CurrentDropRegion)
        << "the record ends with the pointer's release";
}

TEST_F(DragObjTest, DraggingOverTheRegionFindsTheCupBeforeAnyRelease) {
    cupFields = {{"DragToRegionToFound", true}, {"HideWhenDropToRegion", false}};
    Load();
    DragTo({-2, 0}, {2, 0});
    EXPECT_FALSE(Listed("Cup"));
    EXPECT_TRUE(CupObject().IsActiveSelf()) << "still in the player's hand";
    int frames = overRegionFrames;
    EXPECT_GE(frames, 1);
    // The pointer rests here, so the count has to grow by frames and not by pointer moves.
    m_scene.Step(3);
    EXPECT_EQ(overRegionFrames, frames + 3) << "every frame over the region";
    m_scene.Release(Screen({2, 0}));
    m_scene.Step();
    EXPECT_TRUE(CupObject().IsActiveSelf());
    EXPECT_TRUE(Listed("Key"));
}

TEST_F(DragObjTest, ReleasedElsewhereTheCupReturnsToWhereThisDragBeganOrStaysWhereDropped) {
    for (bool returns : {true, false}) {
        SCOPED_TRACE(returns ? "returns" : "stays");
        cupFields = {{"IsReturnToOriginalPosition", returns}};
        Load();
        CupObject().Transform().SetPosition(Vector3(-3, 1, 0));  // not where the scene put it
        Drop({-3, 1}, {-1, -2});
        EXPECT_TRUE(CupObject().IsActiveSelf());
        EXPECT_TRUE(Listed("Cup"));
        // A returning cup goes back to (-3, 1), where this drag began, and not to its scene
        // position (-2, 0). Otherwise it stays at the release point, which no region covers.
        Vector2 expected = returns ? Vector2(-3, 1) : Vector2(-1, -2);
        EXPECT_NEAR(CupPosition().x, expected.x, 1e-3);
        EXPECT_NEAR(CupPosition().y, expected.y, 1e-3);
        // The drag turned the collider off; if it stayed off, the cup could not be grabbed again.
        EXPECT_TRUE(CupObject().GetComponent<engine::Collider2D>()->IsEnabled());
    }
}

TEST_F(DragObjTest, ReturnToOriginAlsoPutsBackACupHiddenByItsDrop) {
    cupFields = {{"IsReturnToOriginalPosition", true}};
    Load();
    Drop({-2, 0}, {2, 0});
    EXPECT_FALSE(Listed("Cup"));
    // The cup is hidden by the drop, yet its transform still goes back to x = -2 and does not stay
    // on the tray at 2.
    EXPECT_NEAR(CupPosition().x, -2, 1e-3);
}

TEST_F(DragObjTest, AFrozenAxisKeepsItsPressTimeValueOnADiagonalDrag) {
    struct Case {
        const char* field;
        Vector2 expected;
    };
    // The pointer goes from (-2, 0) to (0, 2). With y frozen the cup follows to x = 0 but keeps y
    // = 0; with x frozen it keeps x = -2 and follows to y = 2.
    for (Case c : {Case{"freezeY", {0, 0}}, Case{"freezeX", {-2, 2}}}) {
        SCOPED_TRACE(c.field);
        cupFields = {{c.field, true}};
        Load();
        DragTo({-2, 0}, {0, 2});
        EXPECT_NEAR(CupPosition().x, c.expected.x, 1e-3);
        EXPECT_NEAR(CupPosition().y, c.expected.y, 1e-3);
        m_scene.Release(Screen({0, 2}));
        m_scene.Step();
    }
}

TEST_F(DragObjTest, TheColliderIsOffDuringTheDragUnlessKeptOn) {
    for (bool keep : {false, true}) {
        cupFields = {{"EnableCollisionWhenDrag", keep}};
        Load();
        // The end point lies below the tray, whose lower edge is at y = -1, so the release is a
        // miss and the cup is still there to be checked.
        DragTo({-2, 0}, {-1, -2});
        EXPECT_EQ(CupObject().GetComponent<engine::Collider2D>()->IsEnabled(), keep);
        m_scene.Release(Screen({-1, -2}));
        m_scene.Step();
        EXPECT_TRUE(CupObject().GetComponent<engine::Collider2D>()->IsEnabled());
    }
}

TEST_F(DragObjTest, AnEmptyRegionNameMatchesAnUnnamedRegionAndNamesAreCaseSensitive) {
    struct Case {
        std::string piece, region;
        bool found;
    };
    for (const Case& c : {Case{"", "", true}, Case{"Tray", "tray", false}}) {
        SCOPED_TRACE("'" + c.piece + "' on '" + c.region + "'");
        cupFields = {{"DropRegionName", c.piece}};
        // This region spans y from -3.75 to -2.25, clear of the tray, so the name comparison alone
        // decides the result.
        extraObjects = {Region("other", c.region, {2, -3}, {1.5f, 1.5f})};
        Load();
        Drop({-2, 0}, {2, -3});
        EXPECT_EQ(!Listed("Cup"), c.found);
        EXPECT_EQ(CupObject().IsActiveSelf(), !c.found);
    }
}

// Regions side by side: the front one under the pointer is the record. A region inside a
// region: the inner one while over it, the outer one once only the outer is under the
// pointer again (leaving the inner one does not forget the outer).
TEST_F(DragObjTest, OverlappingRegionsRecordTheRegionInFrontAndFallBackToTheOneStillUnder) {
    // "Lid" overlaps Tray's right half and, made later, is in front of it.
    extraObjects = {Region("lid", "Lid", {3, 0}, {2, 2})};
    Load();
    // The tray covers x from 1 to 3 and the lid from 2 to 4, so 2.6 is over both, while the 1.4
    // used below is over the tray alone.
    Drop({-2, 0}, {2.6f, 0});
    EXPECT_TRUE(Listed("Cup")) << "dropped on the lid, in front of the tray";
    EXPECT_EQ(Records("lid") + Records("tray"), 0) << "a region's event is for its own pieces";
    // The second drag starts from wherever the first drop left the cup.
    Drop(CupPosition(), {1.4f, 0});
    EXPECT_FALSE(Listed("Cup")) << "the lid left, the tray alone under the pointer";

    // The bowl lies inside the table: crossing it and leaving it keeps the table.
    extraObjects = {Region("table", "Table", {2, 0}, {5, 5}),
                    Region("bowl", "Bowl", {0, 0}, {1, 1}, "table")};
    cupFields = {{"DropRegionName", "Table"}};
    Load();
    DragTo({-2, 0}, {2, 0});
    // Fatal, because the next line reads through the reference.
    ASSERT_TRUE(game::CurrentDragInfo::CurrentDropRegion);
    EXPECT_EQ(game::CurrentDragInfo::CurrentDropRegion->RegionName, "Bowl") << "the inner one";
    // The bowl reaches up to y = 0.5, so 0.4 is still over it and 0.8 is not. The last point, 1.6,
    // is also above the tray's edge at 1 but inside the table, which reaches 2.5, so the table
    // alone is under the release.
    for (int i = 1; i <= 4; ++i) {
        m_scene.Move(Screen({2, 0.4f * i}));
        m_scene.Step();
    }
    m_scene.Release(Screen({2, 1.6f}));
    m_scene.Step();
    EXPECT_FALSE(Listed("Cup")) << "released over the table, still under the pointer";
}

TEST_F(DragObjTest, ARegionHiddenUnderThePointerIsNoLongerTheDropTarget) {
    Load();
    DragTo({-2, 0}, {2, 0});
    ASSERT_TRUE(game::CurrentDragInfo::CurrentDropRegion);
    m_scene.Object("tray").SetActive(false);
    // Checked without a step in between: hiding the region has to clear the record at once and not
    // on a later frame. The pointer has not moved either, so no leaving move can have done it.
    EXPECT_FALSE(game::CurrentDragInfo::CurrentDropRegion);
    m_scene.Release(Screen({2, 0}));
    m_scene.Step();
    EXPECT_TRUE(Listed("Cup"));
    EXPECT_TRUE(CupObject().IsActiveSelf());
}

TEST_F(DragObjTest, TheCamerasAreOffForTheDragAndOnAfterEvenIfTheyWereOffBefore) {
    cameraFields = {{"_enablePan", false}, {"_enableZoom", false}, {"_infinitePan", true}};
    Load();
    auto& view = m_scene.Get<game::CameraView2D>("Main Camera");
    // The orbit switch is set after Load(), because the test changes it on the running behaviour
    // and not through scene data.
    game::CameraView3D::instance->isOrbit = false;
    DragTo({-2, 0}, {-1, -2});
    EXPECT_FALSE(view._enablePan);
    EXPECT_FALSE(view._enableZoom);
    EXPECT_FALSE(game::CameraView3D::instance->isOrbit);
    m_scene.Release(Screen({-1, -2}));
    m_scene.Step();
    // All three switches were off before the press, so code that restored the earlier values would
    // fail here; the end of a drag has to turn them on.
    EXPECT_TRUE(view._enablePan);
    EXPECT_TRUE(view._enableZoom);
    EXPECT_TRUE(game::CameraView3D::instance->isOrbit);
}

TEST_F(DragObjTest, ADragNeverPansTheCameraWhileADragFromEmptyPicturePansIt) {
    Load();
    engine::Transform& cam = m_scene.Object("Main Camera").Transform();
    DragTo({-2, 0}, {-2, -3});
    // Something switching the cameras back on mid-drag: the press still belongs to the piece.
    game::CameraView2D::SetEnablePanAndZoom(true);
    game::CameraView3D::SetEnableOrbit(true);
    // Read after the press, so the comparison below covers only the moves made with the cameras
    // switched back on.
    float yaw = game::CameraView3D::instance->CameraX();
    for (int i = 1; i <= 5; ++i) {
        m_scene.Move(Screen({-2 + 0.5f * i, -3}));
        m_scene.Step();
    }
    EXPECT_EQ(cam.Position(), Vector3(0, 0, -10));
    EXPECT_FALSE(m_scene.Get<game::CameraView2D>("Main Camera").IsPanning);
    EXPECT_EQ(game::CameraView3D::instance->CameraX(), yaw) << "no orbit either";
    m_scene.Release(Screen({0.5f, -3}));
    m_scene.Step();
    // Five moves of 0.5 from x = -2 end at 0.5, so the cup kept following the pointer while the
    // camera stood still.
    EXPECT_NEAR(CupPosition().x, 0.5f, 1e-3);

    // The same kind of gesture on a spot without a piece. It shows that panning works in this
    // scene, so the unmoved camera above was the drag's doing.
    m_scene.Press(Screen({-3, 3}));
    m_scene.Step();
    m_scene.Move(Screen({-1, 3}));
    m_scene.Step();
    m_scene.Release(Screen({-1, 3}));
    m_scene.Step();
    EXPECT_NE(cam.Position(), Vector3(0, 0, -10)) << "a drag on empty picture still pans";
}

// A drag that ends without a release (the piece hidden, destroyed, or gone with its scene)
// must not leave the stage's cameras off.
TEST_F(DragObjTest, ADragEndedByHidingOrDestroyingThePieceSwitchesTheCamerasBackOn) {
    for (bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroyed" : "hidden");
        Load();
        auto& view = m_scene.Get<game::CameraView2D>("Main Camera");
        DragTo({-2, 0}, {-1, -2});
        ASSERT_FALSE(view._enablePan);
        // Taken while the cup is still active and read only in the hidden case; after a destroy
        // the pointer no longer refers to a live collider.
        engine::Collider2D* collider = CupObject().GetComponent<engine::Collider2D>();
        if (destroy) {
            engine::Destroy(CupObject());
        } else {
            CupObject().SetActive(false);
        }
        m_scene.Step();
        EXPECT_TRUE(view._enablePan);
        EXPECT_TRUE(game::CameraView3D::instance->isOrbit);
        if (!destroy) {
            EXPECT_TRUE(collider->IsEnabled());
            CupObject().SetActive(true);  // shown again under the held pointer: no drag
            m_scene.Move(Screen({1, 1}));
            m_scene.Step();
            // The cup was hidden at x = -1 and stays there although the pointer has moved to 1:
            // showing it again does not resume the drag.
            EXPECT_NEAR(CupPosition().x, -1, 1e-3);
        }
        // Lets go of the pointer, so that the next round's press starts a new one.
        m_scene.Release(Screen({1, 1}));
        m_scene.Step();
    }
}

TEST_F(DragObjTest, ASceneChangeMidDragLeavesNoDropTargetAndNoCameraOff) {
    Load();
    DragTo({-2, 0}, {2, 0});
    ASSERT_TRUE(game::CurrentDragInfo::CurrentDropRegion);
    // The next scene, built while the finger is still down.
    auto loaded = m_scene.Load(R"({"objects": [{"id": "cam", "name": "Main Camera",
        "transform": {"position": [0, 0, -10]}, "components": [
        {"type": "Camera", "main": true, "orthographic": true, "size": 5},
        {"type": "CameraView2D", "_enablePan": true, "_infinitePan": true}]}]})");
    ASSERT_TRUE(loaded.Ok()) << loaded.ErrorText();
    m_scene.Step();
    EXPECT_FALSE(game::CurrentDragInfo::CurrentDropRegion);
    // The rest of a press that began on a piece of the old scene. Its moves and its release must
    // not switch off the new scene's camera.
    m_scene.Move(Screen({0, 2}));
    m_scene.Step();
    m_scene.Release(Screen({0, 2}));
    m_scene.Step();
    EXPECT_TRUE(m_scene.Get<game::CameraView2D>("Main Camera")._enablePan);
}

TEST_F(DragObjTest, ABeginDragCallbackThatHidesThePieceLeavesTheCamerasOn) {
    Load();
    // The callback ends the drag while it is still being started. If the cameras were switched off
    // after it returned, no drag would be left to switch them on again.
    Cup().onBeginDrag.AddListener(
        [](engine::Ref<game::DragObj> d) { d->Owner().SetActive(false); });
    m_scene.Press(Screen({-2, 0}));
    m_scene.Step();
    EXPECT_TRUE(m_scene.Get<game::CameraView2D>("Main Camera")._enablePan);
}

TEST_F(DragObjTest, WithoutAMainCameraThePieceLogsAndStaysInert) {
    withCamera = false;
    // This camera lacks the "main" flag, so the scene has a camera but no main one, which is the
    // case the piece has to report.
    extraObjects = {{{"id", "side"},
                     {"name", "Side Camera"},
                     {"transform", {{"position", {0, 0, -10}}}},
                     {"components", {{{"type", "Camera"}, {"orthographic", true}, {"size", 5}}}}}};
    Load();
    EXPECT_TRUE(m_scene.LogHas(engine::LogLevel::Error, "Tugboard: Main Camera Does Not Exists"));
    EXPECT_EQ(Cup().IsDragging(), false);
}

TEST_F(DragObjTest, SceneDataBindsTheDragEventLists) {
    cupFields = {{"onEndDrag", {{{"target", Ref("tray", "TestProbe")}, {"method", "Record"}}}}};
    Load();
    // The cup is released away from the regions, so the tray's drop event does not run and the one
    // record on its probe comes from the onEndDrag list.
    Drop({-2, 0}, {-1, -2});
    EXPECT_EQ(Records("tray"), 1);
}

// ---- tap the piece, then tap its region ----------------------------------------------

class TapToPlaceTest : public DragObjTest {
protected:
    // The field has to be in place before Load() builds the cup. A test that wants it off replaces
    // cupFields and loads again.
    void SetUp() override {
        DragObjTest::SetUp();
        cupFields = {{"TapToPlaceOnRegion", true}};
    }
    void TapAt(Vector2 world) { m_scene.Tap(Screen(world)); }
    float CupScale() { return CupObject().Transform().LocalScale().x; }
};

TEST_F(TapToPlaceTest, ATapPicksTheCupUpAndATapOnItsRegionPlacesItThere) {
    Load();
    TapAt({-2, 0});
    EXPECT_TRUE(Cup().IsPickedUp());
    EXPECT_GT(CupScale(), 1.1f) << "lifted";
    EXPECT_TRUE(m_scene.Get<game::CameraView2D>("Main Camera")._enablePan)
        << "the player may pan to look for the region";
    // Off the centre of the tray but within its edges, which shows that the tap need not hit the
    // middle.
    TapAt({2.5f, 0.5f});
    EXPECT_FALSE(Cup().IsPickedUp());
    EXPECT_FALSE(Listed("Cup"));
    EXPECT_FALSE(CupObject().IsActiveSelf());
    EXPECT_EQ(Records("tray"), 1);
    // The lift is undone even though the cup is hidden by now; otherwise it would still be
    // enlarged when shown again.
    EXPECT_FLOAT_EQ(CupScale(), 1.0f);
}

TEST_F(TapToPlaceTest, ATapElsewhereOrOnTheCupAgainPutsItDownUnfound) {
    // The first point is empty picture, the second is the cup itself.
    for (Vector2 elsewhere : {Vector2(-1, -3), Vector2(-2, 0)}) {
        Load();
        TapAt({-2, 0});
        ASSERT_TRUE(Cup().IsPickedUp());
        TapAt(elsewhere);
        EXPECT_FALSE(Cup().IsPickedUp());
        EXPECT_FLOAT_EQ(CupScale(), 1.0f);
        EXPECT_TRUE(Listed("Cup"));
        EXPECT_NEAR(CupPosition().x, -2, 1e-3);
        // A cup that only looked put down would still be placed by this tap.
        TapAt({2, 0});
        EXPECT_TRUE(Listed("Cup")) << "put down: a tap on the region is only a tap";
    }
}

TEST_F(TapToPlaceTest, PanningOrZoomingWhileHoldingKeepsTheCupPickedUp) {
    Load();
    TapAt({-2, 0});
    // Starts on an empty spot and moves 2 units before the release, so it counts as a pan and not
    // as a tap elsewhere, which would put the cup down.
    m_scene.Press(Screen({-3, -3}));
    m_scene.Step();
    m_scene.Move(Screen({-1, -3}));
    m_scene.Step();
    m_scene.Release(Screen({-1, -3}));
    m_scene.Step();
    EXPECT_TRUE(Cup().IsPickedUp());
    EXPECT_NE(m_scene.Object("Main Camera").Transform().Position().x, 0) << "the pan happened";
    // TapAt() converts with the panned camera, so world (2, 0) still lands on the tray.
    TapAt({2, 0});
    EXPECT_FALSE(Listed("Cup"));
}

TEST_F(TapToPlaceTest, DraggingStillWorksAndATapDoesNothingWhenTheFieldIsOff) {
    Load();
    Drop({-2, 0}, {2, 0});
    EXPECT_FALSE(Listed("Cup"));

    // Clears the field set by SetUp(). The taps below are the same as in the placing test, but now
    // neither picks up nor places the cup.
    cupFields = Json::object();
    Load();
    TapAt({-2, 0});
    EXPECT_FALSE(Cup().IsPickedUp());
    TapAt({2, 0});
    EXPECT_TRUE(Listed("Cup"));
}

TEST_F(TapToPlaceTest, HidingThePickedUpCupPutsItDown) {
    // Adds a key instead of assigning a new object, which would lose TapToPlaceOnRegion. The mark
    // starts inactive, so if it is seen active, the pick-up did it.
    cupFields["PickedUpHighlight"] = Ref("mark");
    extraObjects = {{{"id", "mark"}, {"name", "Mark"}, {"parent", "cup"}, {"active", false}}};
    Load();
    TapAt({-2, 0});
    EXPECT_TRUE(m_scene.Object("Mark").IsActiveSelf()) << "the highlight while in hand";
    // Hidden and shown again with no step between, so putting the cup down must happen in the
    // hiding itself; work left to a later frame would fail the checks.
    CupObject().SetActive(false);
    CupObject().SetActive(true);
    EXPECT_FALSE(Cup().IsPickedUp());
    EXPECT_FALSE(m_scene.Object("Mark").IsActiveSelf());
    EXPECT_FLOAT_EQ(CupScale(), 1.0f);
}

}  // namespace
