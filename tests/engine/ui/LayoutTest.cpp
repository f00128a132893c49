/*
 * Builds small UI scenes as JSON, loads them into a fixture, sets a screen size and compares the
 * resulting screen rectangles with numbers worked out by hand. The expected values count y upwards
 * from the bottom of the screen, so a rectangle's y is its lower edge. The canvas turns reference
 * units into pixels, anchors and pivots place each rectangle in its parent, and layout groups then
 * take over the placing of their children. Several checks read a rectangle right after a change,
 * without stepping a frame, and so pin down that the layout is brought up to date on reading.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "UiScene.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GridLayout.h"
#include "engine/ui/LayoutRect.h"
#include "engine/ui/UiLayout.h"

using namespace uitest;
using engine::Rect;
using engine::Screen;

namespace {

// The checks are non-fatal, so one failure still reports the other three sides; what tells which
// case of a loop failed.
void ExpectRect(const Rect& r, float x, float y, float w, float h, const std::string& what) {
    EXPECT_NEAR(r.x, x, 0.01f) << what;
    EXPECT_NEAR(r.y, y, 0.01f) << what;
    EXPECT_NEAR(r.width, w, 0.01f) << what;
    EXPECT_NEAR(r.height, h, 0.01f) << what;
}

// One screen size with the scale expected from it: match 0 takes width / 1080, match 1 takes
// height / 1920.
struct ScaleCase {
    int width, height;
    float match, scale;
};

}  // namespace

TEST(CanvasTest, AnchorsFollowTheScreenAndTheReferenceScale) {
    const ScaleCase cases[] = {
        {540, 960, 0, 0.5f},        // by width
        {540, 960, 1, 0.5f},        // by height: the same aspect
        {1080, 2340, 0, 1.0f},      // tall phone by width
        {1080, 2340, 1, 1.21875f},  // tall phone by height: 2340 / 1920
    };
    for (const ScaleCase& c : cases) {
        std::string what = std::to_string(c.width) + "x" + std::to_string(c.height) + " match " +
                           std::to_string(c.match);
        // topRight has anchors and pivot in the canvas corner, so its left edge is 20 + 200 units
        // in from the right and its bottom 30 + 100 units down. band spans the full width and the
        // lower half; its size delta of -40 is added to that span, leaving 20 units free on each
        // side.
        SceneFixture scene(Scene({
            CanvasObj("canvas", 0, c.match),
            Obj("topRight", "canvas",
                RectJson("[1, 1]", "[1, 1]", "[1, 1]", "[-20, -30]", "[200, 100]")),
            Obj("band", "canvas",
                RectJson("[0, 0]", "[1, 0.5]", "[0.5, 0.5]", "[0, 0]", "[-40, 0]")),
        }));
        // Laid out at the default screen first: a resize must lay it out again.
        scene.Step();
        Screen::SetSize(c.width, c.height);
        float k = c.scale, W = static_cast<float>(c.width), H = static_cast<float>(c.height);
        EXPECT_NEAR(scene.Get<engine::Canvas>("canvas").ScaleFactor(), k, 1e-5f) << what;
        // At 1080x2340 matched by height, k is 1.21875, so x is 1080 - 268.125 = 811.875 and y is
        // 2340 - 158.4375 = 2181.5625.
        ExpectRect(ScreenRectOf(scene, "topRight"), W - 220 * k, H - 130 * k, 200 * k, 100 * k,
                   what);
        // Only the margins scale with k; the anchored span follows the screen itself. At 540x960
        // the band starts at 10 and is 520 wide and 480 high.
        ExpectRect(ScreenRectOf(scene, "band"), 20 * k, 0, W - 40 * k, H / 2, what);
        auto corners = scene.Get<engine::LayoutRect>("topRight").WorldCorners();
        EXPECT_NEAR(corners[2].x, W - 20 * k, 0.01f) << what;  // top-right corner
        EXPECT_NEAR(corners[2].y, H - 30 * k, 0.01f) << what;
    }
}

TEST(CanvasTest, FixedPixelCanvasIgnoresTheReference) {
    SceneFixture scene(Scene({
        Obj("canvas", "", R"({ "type": "Canvas", "scaleWithScreen": false })"),
        Obj("box", "canvas", RectJson("[0, 0]", "[0, 0]", "[0, 0]", "[10, 10]", "[50, 50]")),
    }));
    // Without scaling one unit stays one pixel, so the box keeps its offset of 10 and its size of
    // 50 at this screen size.
    Screen::SetSize(1080, 2340);
    ExpectRect(ScreenRectOf(scene, "box"), 10, 10, 50, 50, "fixed");
}

TEST(LayoutRectTest, TransformScaleAndRotationApplyAboutThePivot) {
    SceneFixture scene(Scene({
        CanvasObj("canvas"),
        Obj("popup", "canvas", Box(0, 0, 400, 200), R"("transform": { "scale": [0.5, 0.5, 1] })"),
        Obj("corner", "popup", RectJson("[0, 1]", "[0, 1]", "[0, 1]", "[0, 0]", "[20, 20]")),
    }));
    Screen::SetSize(1080, 1920);
    // The centre stays at 540, 960 while 400 x 200 shrinks to 200 x 100, which puts the lower left
    // corner at 440, 910.
    ExpectRect(ScreenRectOf(scene, "popup"), 440, 910, 200, 100, "scaled popup");
    // The child hangs from the popup's scaled top-left corner at 440, 1010 and inherits the scale:
    // 20 units become 10 pixels, so its bottom is at 1000.
    ExpectRect(ScreenRectOf(scene, "corner"), 440, 1000, 10, 10, "child on the scaled corner");

    // A quarter turn swaps the sides of the box that bounds the popup on screen: 200 x 100 becomes
    // 100 x 200, with the half scale still applied.
    scene.Object("popup").Transform().SetLocalEulerAngles({0, 0, 90});
    Rect turned = ScreenRectOf(scene, "popup");
    EXPECT_NEAR(turned.width, 100, 0.01f);
    EXPECT_NEAR(turned.height, 200, 0.01f);
}

TEST(LayoutRectTest, AnchoredPositionAndDirectTransformMovesAgree) {
    SceneFixture scene(Scene({
        CanvasObj("canvas"),
        Obj("panel", "canvas", RectJson("[0, 0]", "[0, 0]", "[0, 0]", "[100, 100]", "[300, 300]")),
        Obj("item", "panel", RectJson("[0, 0]", "[0, 0]", "[0.5, 0.5]", "[50, 50]", "[20, 20]")),
        Obj("other", "canvas", RectJson("[1, 1]", "[1, 1]", "[1, 1]", "[0, 0]", "[100, 100]")),
    }));
    Screen::SetSize(1080, 1920);
    auto& item = scene.Get<engine::LayoutRect>("item");
    // The panel's corner is at 100 and the item's centred pivot 50 further in, which gives 150.
    EXPECT_NEAR(item.ScreenCenter().x, 150, 0.01f);

    item.SetAnchoredPosition({80, 60});  // seen at once, no frame needed
    EXPECT_NEAR(item.ScreenCenter().x, 180, 0.01f);
    EXPECT_NEAR(item.ScreenCenter().y, 160, 0.01f);

    // A local position counts from the parent's pivot and an anchored one from the anchor. Here
    // both are the panel's bottom-left corner, so the two numbers agree.
    item.Transform().SetLocalPosition({-150, -150, 0});  // the panel's pivot is its corner
    EXPECT_NEAR(item.AnchoredPosition().x, -150, 0.01f);

    // Re-parenting with the world position kept keeps it on screen.
    item.SetAnchoredPosition({50, 50});
    engine::Vector2 before = item.ScreenCenter();
    item.Transform().SetParent(&scene.Object("other").Transform(), true);
    EXPECT_NEAR(item.ScreenCenter().x, before.x, 0.01f);
    EXPECT_NEAR(item.ScreenCenter().y, before.y, 0.01f);
    // Now relative to other's bottom-left corner (its anchors), 100 left of the screen's edge.
    EXPECT_NEAR(item.AnchoredPosition().x, 150 - 1080 + 100, 0.01f);
    // The corner of other is at 1920 - 100 = 1820, so an item still at 150 on screen has the
    // anchored position -1670.
    EXPECT_NEAR(item.AnchoredPosition().y, 150 - 1920 + 100, 0.01f);
}

namespace {
// Makes n centred boxes named after the parent, such as row0 and row1, joined into one string that
// Scene takes as a single entry. Use n of at least 1: an empty string would leave two commas in a
// row in the JSON.
std::string Children(const std::string& parent, int n, float w, float h) {
    std::string s;
    for (int i = 0; i < n; ++i) {
        if (i) s += ", ";
        s += Obj(parent + std::to_string(i), parent, Box(0, 0, w, h));
    }
    return s;
}
}  // namespace

TEST(LayoutGroupTest, RowColumnAndGridPlaceChildrenWithPaddingAndSpacing) {
    SceneFixture scene(Scene({
        CanvasObj("canvas"),
        // Rows are 500 x 200 around the centre: x 290..790, y 860..1060.
        Obj("row", "canvas",
            Box(0, 0, 500, 200) +
                R"(, { "type": "RowLayout", "spacing": 20, "childAlignment": 0,
                       "padding": { "left": 10, "right": 10, "top": 5, "bottom": 5 } })"),
        Children("row", 3, 100, 50),
        Obj("mid", "canvas",
            Box(0, 0, 500, 200) +
                R"(, { "type": "RowLayout", "spacing": 20, "childAlignment": 4,
                       "padding": { "left": 10, "right": 10, "top": 5, "bottom": 5 },
                       "controlChildHeight": true, "expandChildHeight": true })"),
        Children("mid", 3, 100, 50),
        // Column 200 x 500: x 440..640, y 710..1210.
        Obj("col", "canvas",
            Box(0, 0, 200, 500) +
                R"(, { "type": "ColumnLayout", "spacing": 10, "childAlignment": 1,
                       "padding": { "top": 20 } })"),
        Children("col", 3, 100, 50),
        // Grid 400 x 400: x 340..740, y 760..1160.
        Obj("grid", "canvas",
            Box(0, 0, 400, 400) +
                R"(, { "type": "GridLayout", "cellSize": [100, 100], "spacing": [10, 10],
                       "constraint": 1, "constraintCount": 2, "padding": { "left": 5, "top": 5 } })"),
        Children("grid", 3, 30, 30),
    }));
    Screen::SetSize(1080, 1920);
    for (int i = 0; i < 3; ++i) {
        std::string n = std::to_string(i);
        // Starts at 290 + 10 padding and moves on by 100 + 20 for each child: 300, 420, 540. The
        // top is 1060 - 5, so the bottom is 1055 - 50 = 1005.
        ExpectRect(ScreenRectOf(scene, "row" + n), 300 + 120.0f * i, 1005, 100, 50, "row " + n);
        // Centred: 340 wide in 480; stretched across to the inner 190.
        ExpectRect(ScreenRectOf(scene, "mid" + n), 370 + 120.0f * i, 865, 100, 190, "mid " + n);
        // Centred across the column, 540 - 50 = 490. The first child's top is 1210 - 20 = 1190 and
        // its bottom 1140; each next one is 50 + 10 lower.
        ExpectRect(ScreenRectOf(scene, "col" + n), 490, 1140 - 60.0f * i, 100, 50, "col " + n);
    }
    // The cell size replaces the children's own 30 x 30. The first cell's left is 340 + 5 and its
    // bottom 1160 - 5 - 100 = 1055.
    ExpectRect(ScreenRectOf(scene, "grid0"), 345, 1055, 100, 100, "grid 0");
    ExpectRect(ScreenRectOf(scene, "grid1"), 455, 1055, 100, 100, "grid 1");
    // Two columns are full, so the third child opens a second row, 100 + 10 lower.
    ExpectRect(ScreenRectOf(scene, "grid2"), 345, 945, 100, 100, "grid 2");
}

TEST(LayoutGroupTest, GridFieldsThatCannotBeLaidOutRefuseTheScene) {
    struct Case {
        const char* fields;
        const char* path;
        const char* expected;
    };
    for (const Case& c : {
             // A value outside the limits is reported on the pair as a whole, whereas 1e39, which
             // is too large for a float, is reported on its own element with the index.
             Case{R"("cellSize": [1e-30, 100])", "cellSize", "from 0.01 to 100000, found 1e-30"},
             Case{R"("cellSize": [100, 1e39])", "cellSize[1]", "found 1e+39"},
             Case{R"("cellSize": [-5, 100])", "cellSize", "found -5"},
             Case{R"("spacing": [0, -1e39])", "spacing[1]", "found -1e+39"},
             Case{R"("constraintCount": 2147483647)", "constraintCount",
                  "expected a whole number from 1 to 1000, found 2147483647"},
             Case{R"("constraintCount": 0)", "constraintCount", "found 0"},
         }) {
        SCOPED_TRACE(c.fields);
        // The fixture starts without a scene so that the refusal comes back as the result of Load
        // and can be inspected.
        SceneFixture scene;
        auto r = scene.Load(Scene({
            CanvasObj("canvas"),
            Obj("grid", "canvas",
                Box(0, 0, 400, 400) + R"(, { "type": "GridLayout", )" + c.fields + " }"),
        }));
        ASSERT_FALSE(r);
        // The canvas is objects[0] and the LayoutRect made by Box is components[0], hence the two
        // ones in the path. The closing colon makes the path match to its end, so cellSize does
        // not pass for cellSize[1].
        EXPECT_NE(r.ErrorText().find("object 'grid', at $.objects[1].components[1]." +
                                     std::string(c.path) + ": "),
                  std::string::npos)
            << r.ErrorText();
        EXPECT_NE(r.ErrorText().find(c.expected), std::string::npos) << r.ErrorText();
    }
}

// Fields set from code do not pass the checks made on loading, so GridShape itself has to cope
// with them. For three children both results must stay from 1 to 3.
TEST(LayoutGroupTest, GridShapeStaysWithinItsChildrenForAnyFieldsSetFromCode) {
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        engine::GridConstraint constraint;
        int count;
        float cell, width;
        int columns, rows;
    };
    using G = engine::GridConstraint;
    // 400 / 1e-30 is about 4e32, far more than an int holds, so the column count has to be limited
    // to the children. With a count of kMax, rounding a division up by first adding count - 1
    // would overflow.
    for (const Case& c : {
             Case{"a tiny cell fits every child in one row", G::Flexible, 2, 1e-30f, 400, 3, 1},
             Case{"a huge width likewise", G::Flexible, 2, 100, 1e30f, 3, 1},
             Case{"an infinite width likewise", G::Flexible, 2, 100, kInf, 3, 1},
             Case{"a NaN width gives one column", G::Flexible, 2, 100, std::nanf(""), 1, 3},
             Case{"an infinite cell gives one column", G::Flexible, 2, kInf, 400, 1, 3},
             Case{"the largest row count", G::FixedRowCount, kMax, 100, 400, 1, 3},
             Case{"the largest column count", G::FixedColumnCount, kMax, 100, 400, 3, 1},
             Case{"a negative row count counts as one", G::FixedRowCount, -kMax, 100, 400, 3, 1},
         }) {
        SCOPED_TRACE(c.what);
        SceneFixture scene(
            Scene({CanvasObj("canvas"), Obj("grid", "canvas", R"({ "type": "GridLayout" })")}));
        auto& grid = scene.Get<engine::GridLayout>("grid");
        grid.constraint = c.constraint;
        grid.constraintCount = c.count;
        grid.cellSize = {c.cell, c.cell};
        // Starting from zero makes a call that sets nothing fail, since no case expects 0.
        int columns = 0, rows = 0;
        grid.GridShape(3, c.width, columns, rows);
        EXPECT_EQ(columns, c.columns);
        EXPECT_EQ(rows, c.rows);
    }
}

TEST(LayoutGroupTest, FitToContentFollowsAddedAndHiddenChildren) {
    SceneFixture scene(Scene({
        CanvasObj("canvas"),
        // A list content: top-centre pivot, so it grows downwards.
        Obj("list", "canvas",
            RectJson("[0.5, 1]", "[0.5, 1]", "[0.5, 1]", "[0, 0]", "[300, 0]") +
                R"(, { "type": "ColumnLayout", "spacing": 10, "padding": { "top": 20, "bottom": 5 } },
                     { "type": "FitToContent", "verticalFit": true })"),
        Children("list", 3, 100, 50),
    }));
    Screen::SetSize(1080, 1920);
    // Top padding, three children of 50, two gaps of 10 and bottom padding: 195.
    EXPECT_NEAR(ScreenRectOf(scene, "list").height, 20 + 150 + 20 + 5, 0.01f);
    EXPECT_NEAR(ScreenRectOf(scene, "list").YMax(), 1920, 0.01f);

    engine::SceneObject& added =
        engine::World::Get().CreateObject("list3", &scene.Object("list").Transform());
    added.AddComponent<engine::LayoutRect>().SetSizeDelta({100, 50});
    // The new child takes part in the layout after this frame; the height grows by its 50 and one
    // more gap to 255.
    scene.Step();
    EXPECT_NEAR(ScreenRectOf(scene, "list").height, 20 + 200 + 30 + 5, 0.01f);
    EXPECT_NEAR(ScreenRectOf(scene, "list3").y, 1920 - 20 - 200 - 30, 0.01f);

    // A hidden child gives up its gap as well as its height, so three visible children make 195
    // again and list2 moves up into the second place.
    scene.Object("list1").SetActive(false);
    EXPECT_NEAR(ScreenRectOf(scene, "list").height, 20 + 150 + 20 + 5, 0.01f);
    EXPECT_NEAR(ScreenRectOf(scene, "list2").YMax(), 1920 - 20 - 60, 0.01f);
}

TEST(LayoutGroupTest, ForceUpdateTakesSiblingOrderAtOnce) {
    SceneFixture scene(Scene({
        CanvasObj("canvas"),
        Obj("row", "canvas", Box(0, 0, 500, 200) + R"(, { "type": "RowLayout" })"),
        Children("row", 2, 100, 50),
    }));
    Screen::SetSize(1080, 1920);
    // Kept as measured, because the row sets no alignment and the test needs only the place of the
    // first child.
    float firstX = ScreenRectOf(scene, "row0").x;
    scene.Object("row1").Transform().SetSiblingIndex(0);
    // Lays the row out now, with no frame stepped after the change of order.
    engine::UiLayout::ForceUpdate(scene.Get<engine::LayoutRect>("row"));
    EXPECT_NEAR(ScreenRectOf(scene, "row1").x, firstX, 0.01f);
    // No spacing is given, so the second child follows directly after the first one's 100.
    EXPECT_NEAR(ScreenRectOf(scene, "row0").x, firstX + 100, 0.01f);
}
