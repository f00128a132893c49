/*
 * Drives the pointer router through whole engine steps and compares the order of the calls that
 * objects receive. A test places objects with colliders, queues pointer input, steps the engine,
 * and often reads g_log, where the probe behaviours write one line per call. Two kinds of pointer
 * call are logged: the collider notifications OnPress, OnDragFrame and OnRelease, and the routed
 * events such as OnPointerDown and OnDrag. Tests usually run a step after creating their objects
 * and then clear the log, so that setup frames don't show in the expected lists.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/PointerEvents.h"
#include "engine/input/PointerRouter.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"

using namespace engine;

namespace {

// Shared by the probes of the whole file, since behaviours have no link to the fixture; SetUp
// clears it so that a test doesn't see lines from the one before.
std::vector<std::string> g_log;

// Records every notification and routed event it gets, tagged with its object's name.
class Probe : public Behaviour,
              public PointerEnterHandler,
              public PointerExitHandler,
              public PointerDownHandler,
              public PointerUpHandler,
              public PointerClickHandler,
              public BeginDragHandler,
              public DragHandler,
              public EndDragHandler {
public:
    bool disableColliderOnPress = false;

    void OnPress() override {
        Log("press");
        // Takes the object out of hit tests in the middle of its own press, which lets a test show
        // that the press stays with it.
        if (disableColliderOnPress) GetComponent<BoxCollider2D>()->SetEnabled(false);
    }
    void OnDragFrame() override { Log("dragframe"); }
    void OnRelease() override { Log("release"); }
    void OnFrame() override { Log("frame"); }
    void OnPointerEnter(PointerEvent&) override { Log("enter"); }
    void OnPointerExit(PointerEvent&) override { Log("exit"); }
    void OnPointerDown(PointerEvent&) override { Log("down"); }
    void OnPointerUp(PointerEvent&) override { Log("up"); }
    void OnPointerClick(PointerEvent&) override { Log("click"); }
    void OnBeginDrag(PointerEvent&) override { Log("begindrag"); }
    void OnDrag(PointerEvent&) override { Log("drag"); }
    void OnEndDrag(PointerEvent&) override { Log("enddrag"); }

private:
    void Log(const std::string& what) { g_log.push_back(Owner().Name() + ":" + what); }
};

class ClickOnly : public Behaviour, public PointerClickHandler {
public:
    void OnPointerClick(PointerEvent& e) override {
        g_log.push_back(Owner().Name() + ":click<-" + e.target->Name());
    }
};

// Has no code of its own: carrying SelectHandler is what makes its object selectable.
class SelectMe : public Behaviour, public SelectHandler {};

// A minimal UI element for the raycaster seam: a screen rectangle that catches the pointer.
class TestRaycastTarget : public Behaviour, public PointerClickHandler, public PointerDownHandler {
public:
    Rect screenRect;
    void OnPointerDown(PointerEvent&) override { g_log.push_back(Owner().Name() + ":down"); }
    void OnPointerClick(PointerEvent&) override { g_log.push_back(Owner().Name() + ":click"); }
};

// Given to PointerRouter as its UI hit test. Takes a screen position in pixels and returns null
// when no rectangle contains it, which leaves the pointer to the world's colliders.
SceneObject* TestUiRaycaster(Vector2 screen) {
    SceneObject* hit = nullptr;  // the last created counts as front-most
    for (auto* t : FindAll<TestRaycastTarget>())
        if (t->screenRect.Contains(screen)) hit = &t->Owner();
    return hit;
}

// 100x100 pixel screen over a 10x10 world: world (x, y) is at screen (50 + 10x, 50 + 10y).
struct Routing : ::testing::Test {
    void SetUp() override {
        InstallEngineSystems();
        PointerRouter::SetUiRaycaster(TestUiRaycaster);
        Screen::SetSize(100, 100);
        SceneObject& cam = World::Get().CreateObject("camera");
        cam.Transform().SetPosition({0, 0, -10});
        auto& c = cam.AddComponent<Camera>();
        c.SetMain(true);
        // Half the height of the view in world units: 2 * 5 = 10 units over 100 pixels gives the
        // 10 pixels per unit that ScreenOf relies on.
        c.SetOrthographicSize(5);
        g_log.clear();
    }
    Runtime runtime;

    // Creates an object that can be hit and logs what it gets. The position is in world space even
    // with a parent, and the default size of 2x2 units covers 20x20 pixels. A lower z is nearer
    // the camera, which stands at z -10.
    Probe& Target(const std::string& name, Vector2 at, int order = 0, float z = 0,
                  Vector2 size = {2, 2}, SceneObject* parent = nullptr) {
        SceneObject& o = World::Get().CreateObject(name, parent ? &parent->Transform() : nullptr);
        o.Transform().SetPosition({at.x, at.y, z});
        o.AddComponent<SpriteRenderer>().SetSortingOrder(order);
        o.AddComponent<BoxCollider2D>().SetSize(size);
        return o.AddComponent<Probe>();
    }
    // World (-3, 0), for example, lands on pixel (20, 50). Holds for the fixture's orthographic
    // camera, so the perspective test asks the camera instead.
    static Vector2 ScreenOf(Vector2 world) { return {50 + 10 * world.x, 50 + 10 * world.y}; }
    void Step() { Engine::Get().Step(1.0 / 60); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Step();
    }
    // Events only, without the per-frame calls.
    static std::vector<std::string> Events() {
        std::vector<std::string> out;
        // Matching ":frame" with its colon drops "a:frame" but keeps "a:dragframe", where the
        // colon is followed by "dragframe".
        for (auto& e : g_log)
            if (e.find(":frame") == std::string::npos) out.push_back(e);
        return out;
    }
};

using Strings = std::vector<std::string>;

}  // namespace

TEST_F(Routing, UiTakesThePressAndTheWorldBehindGetsNothing) {
    Target("world", {0, 0}, 0, 0, {6, 6});
    SceneObject& panel = World::Get().CreateObject("panel");
    // Covers pixels 40 to 60 on both axes, while the 6x6 collider behind spans 20 to 80, so {50,
    // 50} lies in both and {35, 50} in the collider alone.
    panel.AddComponent<TestRaycastTarget>().screenRect = {40, 40, 20, 20};
    Step();
    g_log.clear();

    Input::QueueMouseButton(0, true, {50, 50});
    Input::QueueMouseButton(0, false, {50, 50});
    Frames(3);
    EXPECT_EQ(Events(), (Strings{"panel:down", "panel:click"}));
    EXPECT_TRUE(PointerRouter::IsPointerOverUi());

    g_log.clear();
    Input::QueueMouseButton(0, true, {35, 50});  // world (-1.5, 0): still on the collider
    Input::QueueMouseButton(0, false, {35, 50});
    Frames(3);
    // The press comes before the enter because the pointer first reaches this object with the
    // press itself, and notifications go out ahead of routed events.
    EXPECT_EQ(Events(), (Strings{"world:press", "world:enter", "world:down", "world:release",
                                 "world:up", "world:click"}));
    EXPECT_FALSE(PointerRouter::IsPointerOverUi());
}

TEST_F(Routing, OnlyTheFrontMostColliderGetsThePress) {
    // Higher sorting order first, then lower z, then the later-created object.
    Target("low", {0, 0}, 1, -5);
    // "low" above is nearest to the camera at z -5 but comes last, because the sorting order is
    // compared before z: 5 beats 1. "near" and "nearLater" tie on both, which leaves the time of
    // creation to decide.
    Target("far", {0, 0}, 5, 1);
    Target("near", {0, 0}, 5, 0);
    Target("nearLater", {0, 0}, 5, 0);
    Step();
    Input::QueueMouseButton(0, true, ScreenOf({0, 0}));
    Step();
    Strings presses;
    for (auto& e : Events())
        if (e.ends_with(":press") || e.ends_with(":down")) presses.push_back(e);
    EXPECT_EQ(presses, (Strings{"nearLater:press", "nearLater:down"}));
    std::vector<std::string> order;
    for (SceneObject* o : PointerRouter::WorldObjectsAt(ScreenOf({0, 0})))
        order.push_back(o->Name());
    EXPECT_EQ(order, (Strings{"nearLater", "near", "far", "low"}));
}

TEST_F(Routing, ClickNeedsPressAndReleaseOnTheSameObject) {
    PointerRouter::SetDragThreshold(1000);  // no drag, to isolate the click rule
    Target("a", {-3, 0});
    Target("b", {3, 0});
    Step();
    g_log.clear();
    Input::QueueMouseButton(0, true, ScreenOf({-3, 0}));
    Input::QueueMouseMove(ScreenOf({3, 0}));
    Input::QueueMouseButton(0, false, ScreenOf({3, 0}));
    Frames(4);
    Strings ev = Events();
    EXPECT_EQ(
        std::count(ev.begin(), ev.end(), "a:click") + std::count(ev.begin(), ev.end(), "b:click"),
        0);
    EXPECT_NE(std::find(ev.begin(), ev.end(), "a:up"), ev.end());  // the press's object
    EXPECT_NE(std::find(ev.begin(), ev.end(), "a:release"), ev.end());
    EXPECT_EQ(std::find(ev.begin(), ev.end(), "b:up"), ev.end());
}

// A found object hides while the finger is still down; what lay behind it must not take that
// tap's click, only the next tap.
TEST_F(Routing, APressedObjectThatGoesAwayPassesNoClickToWhatWasBehindIt) {
    PointerRouter::SetDragThreshold(1000);
    Probe& front = Target("front", {0, 0}, 5);
    Target("behind", {0, 0}, 0, 0, {8, 8});
    Step();
    g_log.clear();
    Input::QueueMouseButton(0, true, ScreenOf({0, 0}));
    Step();
    // From here the hit test at this point finds "behind", whose 8x8 box also covers it, although
    // the press belongs to "front".
    front.Owner().SetActive(false);
    Step();
    Input::QueueMouseButton(0, false, ScreenOf({0, 0}));
    Step();
    Strings ev = Events();
    EXPECT_EQ(std::count(ev.begin(), ev.end(), "behind:click"), 0);
    EXPECT_EQ(std::count(ev.begin(), ev.end(), "behind:down"), 0);

    g_log.clear();
    Input::QueueMouseButton(0, true, ScreenOf({0, 0}));
    Input::QueueMouseButton(0, false, ScreenOf({0, 0}));
    Frames(3);
    ev = Events();
    EXPECT_EQ(std::count(ev.begin(), ev.end(), "behind:click"), 1);
}

TEST_F(Routing, DragFramesGoToThePressedObjectEvenWithItsColliderOff) {
    Probe& a = Target("a", {0, 0});
    a.disableColliderOnPress = true;
    Target("behind", {0, 0}, -1, 0, {8, 8});
    Step();
    g_log.clear();
    // OnPress switches off the collider, yet enter and down still reach "a" in this frame. From
    // the next frame the hover follows the hit test to "behind", while the drag stays with the
    // pressed object.
    Input::QueueMouseButton(0, true, ScreenOf({0, 0}));
    Step();
    Input::QueueMouseMove(ScreenOf({1, 0}));
    Step();
    Input::QueueMouseMove(ScreenOf({2, 0}));
    Step();
    Step();  // held without movement
    Input::QueueMouseButton(0, false, ScreenOf({2, 0}));
    Step();
    Strings want{"a:press",     "a:enter", "a:down",                                 // press
                 "a:dragframe", "a:exit",  "behind:enter", "a:begindrag", "a:drag",  // moved
                 "a:dragframe", "a:drag",                                            // moved
                 "a:dragframe",                                                      // held
                 "a:release",   "a:up",    "a:enddrag"};  // no click: released over "behind"
    EXPECT_EQ(Events(), want);
}

TEST_F(Routing, NotificationsThenRoutedEventsThenOnFrame) {
    Target("a", {0, 0});
    Step();
    g_log.clear();
    Input::QueueMouseButton(0, true, ScreenOf({0, 0}));
    Step();
    // Compares g_log itself instead of Events(), which would drop the a:frame line whose place is
    // being checked.
    EXPECT_EQ(g_log, (Strings{"a:press", "a:enter", "a:down", "a:frame"}));
}

TEST_F(Routing, EnterAndExitFollowTheHierarchyUnderThePointer) {
    SceneObject& group = World::Get().CreateObject("group");
    // The group has no collider and is hovered through its children. Going from "left" to "right"
    // stays inside it, so it gets one enter at the start and one exit at the end; the exit of the
    // old child comes before the enter of the new one.
    group.AddComponent<Probe>();
    Target("left", {-3, 0}, 0, 0, {2, 2}, &group);
    Target("right", {3, 0}, 0, 0, {2, 2}, &group);
    Step();
    g_log.clear();
    Input::QueueMouseMove(ScreenOf({-3, 0}));
    Step();
    Input::QueueMouseMove(ScreenOf({3, 0}));
    Step();
    Input::QueueMouseMove(ScreenOf({0, 4}));
    Step();
    EXPECT_EQ(Events(), (Strings{"left:enter", "group:enter", "left:exit", "right:enter",
                                 "right:exit", "group:exit"}));
}

TEST_F(Routing, EventsBubbleToTheNearestAncestorWithAHandler) {
    SceneObject& outer = World::Get().CreateObject("outer");
    outer.AddComponent<ClickOnly>();
    SceneObject& inner = World::Get().CreateObject("inner", &outer.Transform());
    inner.AddComponent<ClickOnly>();
    SceneObject& leaf = World::Get().CreateObject("leaf", &inner.Transform());
    // The hit lands on the leaf, which has no handler. The click climbs to "inner" and stops
    // there, so "outer" logs nothing, and the event's target is the object that handles it rather
    // than the one hit.
    leaf.AddComponent<BoxCollider2D>();
    Step();
    Input::QueueMouseButton(0, true, ScreenOf({0, 0}));
    Input::QueueMouseButton(0, false, ScreenOf({0, 0}));
    Frames(3);
    EXPECT_EQ(g_log, (Strings{"inner:click<-inner"}));
}

TEST_F(Routing, SelectedObjectIsTheLastSelectablePressed) {
    Target("plain", {-3, 0});
    Probe& button = Target("button", {3, 0});
    button.Owner().AddComponent<SelectMe>();
    Step();
    Input::QueueMouseButton(0, true, ScreenOf({3, 0}));
    Input::QueueMouseButton(0, false, ScreenOf({3, 0}));
    Frames(2);
    EXPECT_EQ(PointerRouter::SelectedObject(), &button.Owner());
    // "plain" has no SelectHandler, so pressing it clears the selection instead of leaving it on
    // the button.
    Input::QueueMouseButton(0, true, ScreenOf({-3, 0}));
    Step();
    EXPECT_EQ(PointerRouter::SelectedObject(), nullptr);
}

TEST_F(Routing, DisabledCollidersAndInactiveObjectsAreNotHit) {
    Probe& a = Target("a", {0, 0}, 5);
    Probe& b = Target("b", {0, 0}, 3);
    Target("c", {0, 0}, 1);
    // "a" and "b" both sort ahead of "c", so reaching "c" shows that either way of switching off
    // takes an object out of the query.
    a.GetComponent<BoxCollider2D>()->SetEnabled(false);
    b.Owner().SetActive(false);
    Step();
    EXPECT_EQ(PointerRouter::WorldObjectAt(ScreenOf({0, 0}))->Name(), "c");
}

TEST_F(Routing, ALiftedFingerLeavesWhatItWasOver) {
    Target("a", {0, 0});
    Step();
    g_log.clear();
    Input::QueueTouch(0, TouchPhase::Began, ScreenOf({0, 0}));
    Step();
    Input::QueueTouch(0, TouchPhase::Ended, ScreenOf({0, 0}));
    // After the end of the touch the pointer is nowhere, so the exit follows the click and the
    // hover becomes null. A released mouse button leaves the mouse where it is and gives no exit.
    Frames(2);
    EXPECT_EQ(Events(),
              (Strings{"a:press", "a:enter", "a:down", "a:release", "a:up", "a:click", "a:exit"}));
    EXPECT_EQ(PointerRouter::HoveredObject(), nullptr);
}

TEST_F(Routing, APerspectiveCameraRoutesThePressToTheNearest3DColliderOnItsRay) {
    // A camera above and in front, looking down at two crates one behind the other.
    Camera& cam = *Camera::Main();
    cam.SetOrthographic(false);
    cam.Transform().SetPosition({0, 6, -8});
    cam.Transform().SetEulerAngles({30, 0, 0});
    auto crate = [](const std::string& name, Vector3 at) -> Probe& {
        SceneObject& o = World::Get().CreateObject(name);
        o.Transform().SetPosition(at);
        o.AddComponent<BoxCollider>();
        return o.AddComponent<Probe>();
    };
    crate("front", {0, 0.5f, 0});
    crate("back", {0, 0.5f, 1.5f});
    SceneObject& aside = World::Get().CreateObject("aside");
    aside.Transform().SetPosition({3, 0.5f, 0});
    aside.AddComponent<BoxCollider>();
    aside.AddComponent<Probe>();
    Step();

    // The ray from the camera at (0, 6, -8) through this point drops 5 units over 8 along z. At z
    // 1, the near face of the back crate, it is at y 1 - 5/8 = 0.375, inside that crate's 0 to 1,
    // so it meets both crates.
    const Vector2 front = cam.WorldToScreenPoint({0, 1, 0}).XY();  // the front crate's top
    std::vector<std::string> order;
    for (SceneObject* o : PointerRouter::WorldObjectsAt(front)) order.push_back(o->Name());
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(order.front(), "front");

    g_log.clear();
    Input::QueueMouseButton(0, true, front);
    Input::QueueMouseButton(0, false, front);
    Frames(3);
    EXPECT_EQ(Events(), (Strings{"front:press", "front:enter", "front:down", "front:release",
                                 "front:up", "front:click"}));

    // With the front crate gone the same ray reaches the one behind it.
    World::Get().FindActiveByName("front")->SetActive(false);
    g_log.clear();
    Input::QueueMouseButton(0, true, front);
    Frames(2);
    ASSERT_FALSE(Events().empty());
    EXPECT_EQ(Events().front(), "back:press");
    EXPECT_EQ(PointerRouter::WorldObjectAt(cam.WorldToScreenPoint({3, 1, 0}).XY())->Name(),
              "aside");
}

TEST_F(Routing, ACancelledPressEndsAtOnceAndItsReleaseGivesNoClick) {
    Target("a", {0, 0}, 0, 0, {6, 6});
    Step();
    g_log.clear();

    // Held still, then taken by something else: up now, collider notifications go on.
    Input::QueueMouseButton(0, true, ScreenOf({0, 0}));
    Step();
    PointerRouter::CancelPress(0);
    Input::QueueMouseButton(0, false, ScreenOf({0, 0}));
    Step();
    // In a plain release a:release comes before a:up. Here the cancel has already sent the up, so
    // the real release adds just the collider notification, with no second up and no click.
    EXPECT_EQ(Events(), (Strings{"a:press", "a:enter", "a:down", "a:up", "a:release"}));

    // A drag in progress ends with the cancel, and only once.
    g_log.clear();
    Input::QueueMouseButton(0, true, ScreenOf({0, 0}));
    Step();
    Input::QueueMouseMove(ScreenOf({2, 0}));
    Step();
    PointerRouter::CancelPress(0);
    // Still on the collider, which reaches 3 units from its centre, so the missing click comes
    // from the cancel and not from where the button goes up. The move gives no further drag lines
    // either.
    Input::QueueMouseMove(ScreenOf({2.5f, 0}));
    Input::QueueMouseButton(0, false, ScreenOf({2.5f, 0}));
    Frames(2);
    EXPECT_EQ(Events(), (Strings{"a:press", "a:down", "a:dragframe", "a:begindrag", "a:drag",
                                 "a:up", "a:enddrag", "a:release"}));

    // The next press is a press like any other; with none, a cancel does nothing.
    g_log.clear();
    PointerRouter::CancelPress(0);
    PointerRouter::CancelPress(7);
    Input::QueueMouseButton(0, true, ScreenOf({0, 0}));
    Input::QueueMouseButton(0, false, ScreenOf({0, 0}));
    Frames(2);
    EXPECT_EQ(Events(), (Strings{"a:press", "a:down", "a:release", "a:up", "a:click"}));
}

namespace {
// Claims every primary press that reaches its collider, as a dragged piece does.
class Claimer : public Behaviour {
protected:
    void OnPress() override { PointerRouter::ClaimPress(); }
};
}  // namespace

TEST_F(Routing, AClaimedPressStaysClaimedUntilItsReleaseIsOverAndTheNextPressStartsFree) {
    SceneObject& piece = World::Get().CreateObject("piece");
    piece.AddComponent<BoxCollider2D>().SetSize({2, 2});
    piece.AddComponent<Claimer>();
    Step();

    Input::QueueMouseButton(0, true, ScreenOf({0, 0}));
    Step();
    EXPECT_TRUE(PointerRouter::IsPressClaimed());
    Input::QueueMouseMove(ScreenOf({3, 3}));
    Step();
    EXPECT_TRUE(PointerRouter::IsPressClaimed()) << "while held, off the collider";
    Input::QueueMouseButton(0, false, ScreenOf({3, 3}));
    Step();
    // Keeping the claim for this frame lets code that reacts to the release still see that the
    // press was taken; the next step drops it.
    EXPECT_TRUE(PointerRouter::IsPressClaimed()) << "through the release's frame";
    Step();
    EXPECT_FALSE(PointerRouter::IsPressClaimed());

    Input::QueueMouseButton(0, true, ScreenOf({4, -4}));  // on nothing
    Step();
    EXPECT_FALSE(PointerRouter::IsPressClaimed());
    Input::QueueMouseButton(0, false, ScreenOf({4, -4}));
    Step();
}
