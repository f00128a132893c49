/*
 * Loads small UI scenes from JSON text, feeds them pointer input and checks what the pointer hits
 * and how buttons, sliders and scroll views respond. Queued input is acted on when the scene
 * steps, so each mouse helper in the fixture costs at least one frame, and time-based behaviour
 * such as fades and flicks moves on with it. Positions are in pixels with y upwards, and the
 * centre of the screen, where the Box offsets start, is (540, 960).
 */
#include <gtest/gtest.h>

#include "UiScene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/PointerRouter.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UiRaycaster.h"

using namespace uitest;
using engine::Color;
using engine::Input;
using engine::Vector2;

namespace {

// Starts with a comma because it is appended to the JSON that Box or RectJson returns, as one more
// component of the object.
const char* kImage = R"(, { "type": "UIImage" })";

// Screen 1080x1920 with a 1080x1920 reference: canvas units are pixels.
struct UiFixture {
    // A failed load is recorded but does not stop the test, since a constructor cannot return the
    // way a fatal assertion needs; the checks that follow may then run on an incomplete scene.
    explicit UiFixture(std::initializer_list<std::string> objects) {
        engine::Screen::SetSize(1080, 1920);
        auto r = scene.Load(Scene(objects));
        if (!r) ADD_FAILURE() << r.ErrorText();
    }
    void MouseMove(Vector2 p) {
        Input::QueueMouseMove(p);
        scene.Step();
    }
    void MouseButton(bool down, Vector2 p) {
        Input::QueueMouseButton(0, down, p);
        scene.Step();
    }
    void Click(Vector2 p) {
        MouseButton(true, p);
        MouseButton(false, p);
    }
    // Press, move in steps (so the drag begins and follows), release.
    void Drag(Vector2 from, Vector2 to, int steps = 5) {
        MouseMove(from);
        MouseButton(true, from);
        for (int i = 1; i <= steps; ++i)
            MouseMove(Vector2::Lerp(from, to, static_cast<float>(i) / steps));
        MouseButton(false, to);
    }
    std::string HitName(Vector2 p) {
        engine::SceneObject* hit = engine::UiRaycaster::Raycast(p);
        return hit ? hit->Name() : "";
    }
    SceneFixture scene;
};

void ExpectColor(Color actual, Color expected, const char* what) {
    EXPECT_NEAR(actual.r, expected.r, 1e-3f) << what;
    EXPECT_NEAR(actual.g, expected.g, 1e-3f) << what;
    EXPECT_NEAR(actual.b, expected.b, 1e-3f) << what;
    EXPECT_NEAR(actual.a, expected.a, 1e-3f) << what;
}

}  // namespace

TEST(UiRaycastTest, FrontMostBySortingOrderThenSiblingOrder) {
    UiFixture ui({
        CanvasObj("top", 5),
        Obj("topImage", "top", Box(-200, 0, 200, 200) + kImage),
        CanvasObj("back", 0),  // created later, drawn below
        Obj("backImage", "back", Box(-200, 0, 200, 200) + kImage),
        Obj("first", "back", Box(200, 0, 200, 200) + kImage),
        Obj("second", "back", Box(200, 0, 200, 200) + kImage),  // later sibling: on top
        Obj("clear", "back",
            Box(200, 300, 200, 200) + R"(, { "type": "UIImage", "color": [1, 1, 1, 0] })"),
        Obj("ghost", "back",
            Box(200, 300, 100, 100) + R"(, { "type": "UIImage", "raycastTarget": false })"),
    });
    EXPECT_EQ(ui.HitName({340, 960}), "topImage");
    EXPECT_EQ(ui.HitName({740, 960}), "second");
    // ghost is the later sibling and covers this point too, but it is no raycast target, so the
    // hit falls to clear.
    EXPECT_EQ(ui.HitName({740, 1260}), "clear") << "transparent but a raycast target";
    EXPECT_EQ(ui.HitName({100, 100}), "");

    // The hit tests after this run without a step, so a changed sorting order or active flag has
    // to count at once.
    ui.scene.Get<engine::Canvas>("back").sortingOrder = 10;
    EXPECT_EQ(ui.HitName({340, 960}), "backImage");
    ui.scene.Object("second").SetActive(false);
    EXPECT_EQ(ui.HitName({740, 960}), "first");
}

TEST(CanvasGroupTest, FlagsAndAlphaAreInheritedByChildren) {
    UiFixture ui({
        CanvasObj("canvas"),
        Obj("under", "canvas", Box(0, 0, 400, 400) + kImage),
        Obj("outer", "canvas",
            Box(0, 0, 400, 400) + R"(, { "type": "CanvasGroup", "alpha": 0.5 })"),
        Obj("inner", "outer", Box(0, 0, 400, 400) + R"(, { "type": "CanvasGroup", "alpha": 0.5 })"),
        Obj("button", "inner", Box(0, 0, 200, 100) + kImage + R"(, { "type": "Button" })"),
    });
    auto& outer = ui.scene.Get<engine::CanvasGroup>("outer");
    auto& button = ui.scene.Get<engine::Button>("button");
    int clicks = 0;
    button.onClick.AddListener([&] { ++clicks; });

    EXPECT_NEAR(ui.scene.Get<engine::UIImage>("button").DrawColor().a, 0.25f, 1e-5f);
    EXPECT_EQ(ui.HitName({540, 960}), "button");
    ui.Click({540, 960});
    EXPECT_EQ(clicks, 1);

    outer.SetInteractable(false);
    EXPECT_FALSE(button.IsInteractable());
    ui.Click({540, 960});
    EXPECT_EQ(clicks, 1) << "a group above is not interactable";
    EXPECT_EQ(ui.HitName({540, 960}), "button") << "still takes the hit";

    outer.SetInteractable(true);
    outer.SetBlocksRaycasts(false);
    EXPECT_TRUE(button.IsInteractable());
    EXPECT_EQ(ui.HitName({540, 960}), "under") << "hits pass through to what is behind";
    ui.Click({540, 960});
    EXPECT_EQ(clicks, 1);

    // A group further down cannot turn back on what one above switched off.
    ui.scene.Get<engine::CanvasGroup>("inner").SetBlocksRaycasts(true);
    EXPECT_EQ(ui.HitName({540, 960}), "under");
}

TEST(ButtonTest, TintFollowsTheStates) {
    UiFixture ui({
        CanvasObj("canvas"),
        Obj("button", "canvas",
            Box(0, 0, 200, 100) + kImage +
                R"(, { "type": "Button", "colors": {
                       "normalColor": [1, 1, 1, 1], "highlightedColor": [0.9, 0.9, 0.9, 1],
                       "pressedColor": [0.5, 0.5, 0.5, 1], "selectedColor": [0.8, 0.8, 1, 1],
                       "disabledColor": [1, 1, 1, 0.5], "colorMultiplier": 1, "fadeDuration": 0 } })"),
    });
    auto& button = ui.scene.Get<engine::Button>("button");
    auto& image = ui.scene.Get<engine::UIImage>("button");
    ASSERT_EQ(button.TargetGraphic(), &image) << "defaults to its own graphic";
    // With fadeDuration 0 a tint is reached in the step that changes the state; the first tint is
    // read after a step as well.
    ui.scene.Step();
    ExpectColor(image.Tint(), {1, 1, 1, 1}, "normal");

    ui.MouseMove({540, 960});
    EXPECT_EQ(button.CurrentState(), engine::ButtonState::Highlighted);
    ExpectColor(image.Tint(), {0.9f, 0.9f, 0.9f, 1}, "highlighted on enter");

    ui.MouseButton(true, {540, 960});
    ExpectColor(image.Tint(), {0.5f, 0.5f, 0.5f, 1}, "pressed");
    ui.MouseButton(false, {540, 960});
    // The pointer is still over the button, so selected has to win over highlighted after the
    // release.
    ExpectColor(image.Tint(), {0.8f, 0.8f, 1, 1}, "selected after the press");

    button.SetInteractable(false);
    ui.scene.Step();
    ExpectColor(image.Tint(), {1, 1, 1, 0.5f}, "disabled");
    ExpectColor(image.DrawColor(), {1, 1, 1, 0.5f}, "drawn with the tint");

    // A fade takes fadeDuration of unscaled time, even while the game is paused.
    engine::ColorBlock slow = button.Colors();
    slow.fadeDuration = 0.2f;
    button.SetColors(slow);
    // Scale 0 stops game time, so a fade that ran on scaled time would stay at 0.5 for good.
    engine::Time::SetScale(0);
    button.SetInteractable(true);
    ui.scene.SetDt(0.1);
    ui.scene.Step();
    // 0.1 s of 0.2 s takes alpha half way from the disabled 0.5 to 1, which is 0.75. Alpha is
    // compared because the enabled states all have 1 there, whichever of them the button returns
    // to.
    EXPECT_NEAR(image.Tint().a, 0.5f + 0.5f * 0.5f, 0.02f) << "half way";
    ui.scene.Step(2);
    EXPECT_NEAR(image.Tint().a, 1.0f, 1e-4f);
}

TEST(SliderTest, DragSetsTheValueInWholeNumbers) {
    // Track 400 wide around the centre: x 340..740.
    UiFixture ui({
        CanvasObj("canvas"),
        Obj("slider", "canvas",
            Box(0, 0, 400, 40) + kImage +
                R"(, { "type": "Slider", "minValue": 0, "maxValue": 10, "wholeNumbers": true,
                       "fillRect": { "ref": "fill" }, "handleRect": { "ref": "handle" } })"),
        Obj("fill", "slider",
            RectJson("[0, 0]", "[0, 1]", "[0.5, 0.5]", "[0, 0]", "[0, 0]") + kImage),
        Obj("handle", "slider",
            RectJson("[0, 0]", "[0, 1]", "[0.5, 0.5]", "[0, 0]", "[20, 0]") + kImage),
    });
    auto& slider = ui.scene.Get<engine::Slider>("slider");
    std::vector<float> seen;
    slider.onValueChanged.AddListener([&](float v) { seen.push_back(v); });

    // The press at 0.26 of the track means 2.6, rounded to 3; the release at 0.74 means 7.4,
    // rounded to 7.
    ui.Drag({340 + 0.26f * 400, 960}, {340 + 0.74f * 400, 960});
    EXPECT_FLOAT_EQ(slider.Value(), 7);
    ASSERT_FALSE(seen.empty());
    EXPECT_FLOAT_EQ(seen.front(), 3) << "the press sets the value";
    for (float v : seen) EXPECT_FLOAT_EQ(v, std::round(v));
    // The fill ends and the handle is centred at the rounded value, 340 + 280 = 620, not at the
    // pointer, which was released at 636.
    EXPECT_NEAR(ScreenRectOf(ui.scene, "fill").XMax(), 340 + 0.7f * 400, 0.01f);
    EXPECT_NEAR(ui.scene.Get<engine::LayoutRect>("handle").ScreenCenter().x, 340 + 0.7f * 400,
                0.01f);

    // The press sets 5 first; x 1000 lies beyond the track's end at 740, and the drag has to go on
    // out there.
    ui.Drag({340 + 0.5f * 400, 960}, {1000, 960});
    EXPECT_FLOAT_EQ(slider.Value(), 10) << "clamped at the end";

    size_t calls = seen.size();
    slider.SetValue(10);
    EXPECT_EQ(seen.size(), calls) << "no change, no call";
    slider.SetValue(4.4f);
    EXPECT_FLOAT_EQ(slider.Value(), 4);
}

TEST(ScrollViewTest, DragScrollsWithinTheEdgesAndPositionsCanBeSet) {
    // Viewport 400x400 around the centre (y 760..1160); content 400x1200 hung from its top.
    UiFixture ui({
        CanvasObj("canvas"),
        Obj("scroll", "canvas",
            Box(0, 0, 400, 400) + kImage +
                R"(, { "type": "ScrollView", "horizontal": false, "inertia": false,
                       "content": { "ref": "content" }, "viewport": { "ref": "viewport" } })"),
        Obj("viewport", "scroll", RectJson("[0, 0]", "[1, 1]", "[0.5, 0.5]", "[0, 0]", "[0, 0]")),
        Obj("content", "viewport", RectJson("[0, 1]", "[1, 1]", "[0.5, 1]", "[0, 0]", "[0, 1200]")),
        Obj("item", "content",
            RectJson("[0, 1]", "[1, 1]", "[0.5, 1]", "[0, -1000]", "[0, 100]") + kImage),
    });
    auto& view = ui.scene.Get<engine::ScrollView>("scroll");
    EXPECT_NEAR(view.VerticalNormalizedPosition(), 1, 1e-4f) << "starts at the top";

    // 1200 of content in 400 of viewport leaves 800 to scroll, so 200 takes away 0.25. The
    // tolerance is under one pixel, so the distance moved before the drag is recognised has to
    // count as well.
    ui.Drag({540, 900}, {560, 1100});  // up by 200; sideways is locked
    EXPECT_NEAR(view.VerticalNormalizedPosition(), 0.75f, 1e-3f);
    EXPECT_NEAR(ScreenRectOf(ui.scene, "content").x, 340, 0.01f);

    // The drag covers 1100 where 600 are left, so the content stops with its lower edge on the
    // viewport's, y 760. Much of the movement happens above the viewport, which must not end the
    // drag.
    ui.Drag({540, 800}, {540, 1900});  // far past the bottom
    EXPECT_NEAR(view.VerticalNormalizedPosition(), 0, 1e-3f);
    EXPECT_NEAR(ScreenRectOf(ui.scene, "content").y, 760, 0.01f);

    view.SetNormalizedPosition({0, 0.5f});
    EXPECT_NEAR(view.VerticalNormalizedPosition(), 0.5f, 1e-4f);
    EXPECT_NEAR(ui.scene.Get<engine::LayoutRect>("content").AnchoredPosition().y, 400, 0.01f);

    // Only what lies inside the viewport takes hits.
    view.SetNormalizedPosition({0, 1});
    // Scrolled to the top, the item starts 1000 below y 1160 and is out of view, so the image on
    // the scroll object takes the hit.
    EXPECT_EQ(ui.HitName({540, 960}), "scroll");
    view.SetNormalizedPosition({0, 0});  // the item is now in view
    // The content's top is at 1160 + 800 = 1960, the item's 1000 lower, and its middle 50 below
    // that: y 910.
    EXPECT_EQ(ui.HitName({540, 1160 - 1000 + 800 - 50}), "item");
}

TEST(ButtonTest, TapRunsTheSceneDataPressListOnlyWhileInteractable) {
    UiFixture ui({
        CanvasObj("canvas"),
        Obj("panel", "canvas", Box(0, 400, 100, 100)),
        Obj("close", "canvas",
            Box(0, 0, 200, 100) + kImage +
                R"(, { "type": "Button", "onClick": [
                       { "target": { "ref": "panel" }, "method": "SetActive", "arg": false } ] })"),
        Obj("label", "close",
            Box(0, 0, 200, 100) + R"(, { "type": "TextLabel", "text": "Close" })"),
    });
    auto& button = ui.scene.Get<engine::Button>("close");
    // The disabled case comes first because a press that works switches the panel off, and nothing
    // here would switch it on again for a second check.
    button.SetInteractable(false);
    ui.scene.Tap({540, 960});
    EXPECT_TRUE(ui.scene.Object("panel").IsActiveSelf());

    button.SetInteractable(true);
    ui.scene.Tap({540, 960});  // lands on the label, a child: the button takes the click
    EXPECT_FALSE(ui.scene.Object("panel").IsActiveSelf());
    EXPECT_TRUE(engine::PointerRouter::IsPointerOverUi());
}

TEST(ScrollViewTest, AFlickGlidesOnAndStopsAtTheEdge) {
    UiFixture ui({
        CanvasObj("canvas"),
        Obj("scroll", "canvas",
            Box(0, 0, 400, 400) + kImage +
                R"(, { "type": "ScrollView", "horizontal": false, "content": { "ref": "content" } })"),
        Obj("content", "scroll", RectJson("[0, 1]", "[1, 1]", "[0.5, 1]", "[0, 0]", "[0, 4000]")),
    });
    auto& view = ui.scene.Get<engine::ScrollView>("scroll");
    // Three moves of 100 pixels each. The range is 4000 - 400 = 3600, so the drag itself accounts
    // for about 300 / 3600 = 0.083 and leaves the position near 0.917, far from the lower edge.
    ui.Drag({540, 800}, {540, 1100}, 3);  // 300 pixels in a few frames
    float released = view.VerticalNormalizedPosition();
    ui.scene.Step(10);
    float glided = view.VerticalNormalizedPosition();
    // 0.01 of the range is 36 pixels in ten frames, more than rounding could explain. The glide
    // needs inertia, which this scene's data leaves at its default.
    EXPECT_LT(glided, released - 0.01f) << "keeps moving after the release";
    ui.scene.Step(600);
    EXPECT_GE(view.VerticalNormalizedPosition(), 0);
    EXPECT_NEAR(view.Velocity().y, 0, 1e-3f) << "comes to rest";
}
