// Scripted input as the headless run applies it, frame by frame.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/platform/headless/HeadlessBackend.h"
#include "engine/platform/headless/ScriptRunner.h"
#include "engine/sdk/ConsentSdk.h"
#include "engine/ui/Slider.h"
#include "support/Probe.h"
#include "support/SceneFixture.h"

using namespace engine;

namespace {

// A world target under an orthographic camera, and a UI button and slider.
const char* kScene = R"({ "objects": [
    { "id": "cam", "name": "Main Camera", "transform": { "position": [0, 0, -10] },
      "components": [ { "type": "Camera", "main": true, "orthographic": true, "size": 5 } ] },
    { "id": "key", "name": "Key", "transform": { "position": [1, -2, 0] },
      "components": [ { "type": "BoxCollider2D", "size": [1, 1] }, { "type": "TestProbe", "label": "key" } ] },
    { "id": "hidden", "name": "Hidden Key", "active": false,
      "components": [ { "type": "BoxCollider2D", "size": [1, 1] } ] },
    { "id": "canvas", "name": "Canvas", "components": [ { "type": "Canvas" } ] },
    { "id": "btn", "name": "Play Button", "parent": "canvas", "components": [
        { "type": "LayoutRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
          "anchoredPosition": [20, 20], "sizeDelta": [100, 50] },
        { "type": "UIImage" },
        { "type": "Button", "onClick": [ { "target": { "ref": "log", "component": "TestProbe" }, "method": "Record" } ] } ] },
    { "id": "vol", "name": "Volume", "parent": "canvas", "components": [
        { "type": "LayoutRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
          "anchoredPosition": [200, 20], "sizeDelta": [200, 40] },
        { "type": "Slider", "onValueChanged": [ { "target": { "ref": "log", "component": "TestProbe" }, "method": "RecordText", "arg": "slid" } ] } ] },
    { "id": "log", "name": "Log", "components": [ { "type": "TestProbe", "label": "log" } ] }
] })";

// Runs a script text against the scene above with a headless backend attached to the engine. Use()
// parses the text and installs the runner, the backend's frame source lets that runner act while
// the scene steps, and the tests then read Input, the probes' notes or the runner's failure. Call
// Use() before stepping; calling it again swaps in a new script on the same scene, whose clock
// simply runs on.
struct Script : ::testing::Test {
    SceneFixture scene{kScene};
    HeadlessBackend backend;
    std::unique_ptr<ScriptRunner> runner;

    void SetUp() override { scene.Step(); }  // first frames out of the way
    void Use(const std::string& text) {
        auto r = ScriptRunner::Parse("test.script", text);
        // On a parse error this leaves Use() early, so the previous runner, if there is one, stays
        // in place.
        ASSERT_TRUE(r.Ok()) << r.ErrorText();
        runner = std::move(r.Value());
        // Captures this rather than the runner itself, so after another Use() the callback drives
        // the new runner.
        backend.SetFrameSource([this] { runner->Frame(); });
        Engine::Get().SetBackend(&backend);
        Probe::Calls().clear();
    }
    // Frames until the named note shows up; -1 when it does not within `limit`.
    int64_t FrameOf(const std::string& call, int limit = 120) {
        // Looks through the whole list after stepping, so a note left from before would match at
        // once; clear the list before searching for the same note again. The result is the total
        // frame count, including the frame from SetUp, not the number of steps taken here.
        for (int i = 0; i < limit; ++i) {
            scene.Step();
            for (auto& c : Probe::Calls())
                if (c == call) return Time::FrameCount();
        }
        return -1;
    }
    // The engine was given a pointer to the backend member, so it is detached before the fixture's
    // members are destroyed.
    void TearDown() override { Engine::Get().SetBackend(nullptr); }
};

}  // namespace

TEST_F(Script, TapObjectPressesInTheFrameThatReachesItsTimeAndReleasesTheNext) {
    // A line starting with # is skipped, and a time starting with + counts from the command before
    // it: 0.1 + 0.25 = 0.35.
    Use("# the key, twice\n0.1 tap-object Key\n+0.25 tap-object Key\n");
    EXPECT_EQ(FrameOf("key:press"), 6);  // 6/60 s = 0.1
    scene.Step();
    EXPECT_EQ(Probe::Calls().back(), "key:release");
    Probe::Calls().clear();
    // 0.35 * 60 = 21, again as a total frame count.
    EXPECT_EQ(FrameOf("key:press"), 21);  // 0.35 s
    scene.Step();
    EXPECT_TRUE(runner->Finished());
}

TEST_F(Script, DragMovesOverFramesThenReleasesAtTheTarget) {
    Use("0 drag-object Key 400 300\n");
    // The press happens in the first frame, on the key itself, and the pointer has not left it
    // yet.
    scene.Step();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    Vector2 start = Input::MousePosition();
    // Five frames into the movement the pointer must lie strictly between start and target, which
    // a jump straight to the end would fail.
    scene.Step(5);
    Vector2 middle = Input::MousePosition();
    EXPECT_GT(middle.x, start.x);
    EXPECT_LT(middle.x, 400);
    EXPECT_FALSE(runner->Finished());
    // Twelve frames in total: one for the press, ten of movement and one for the release.
    scene.Step(6);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::MousePosition(), (Vector2{400, 300}));
    // The key gets the release as well, although the pointer has moved away from it by then.
    EXPECT_EQ(Probe::CallsOf("key"), (std::vector<std::string>{"key:press", "key:release"}));
    EXPECT_TRUE(runner->Finished());
}

TEST_F(Script, DragFromAPointPressesThereAndReleasesAtTheOther) {
    Use("0 drag 100 100 400 300\n");
    scene.Step();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::MousePosition(), (Vector2{100, 100}));
    // After the ten frames of movement the pointer is at the target with the button still held;
    // the release takes a frame of its own.
    scene.Step(10);
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::MousePosition(), (Vector2{400, 300}));
    scene.Step();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_TRUE(runner->Finished());
}

TEST_F(Script, ClickButtonAndSetSliderDriveTheUi) {
    // Object names may contain spaces, even with another argument after them. The times fall in
    // frames 3 and 6, so ten steps cover both.
    Use("0.05 click-button Play Button\n0.1 set-slider Volume 0.25\n");
    scene.Step(10);
    // The slider's note carries the fixed "slid" from the scene data, not the new value, so the
    // value is checked separately.
    EXPECT_EQ(Probe::CallsOf("log"), (std::vector<std::string>{"log:record", "log:text slid"}));
    EXPECT_FLOAT_EQ(scene.Get<Slider>("Volume").Value(), 0.25f);
}

TEST_F(Script, AMissingOrInactiveTargetFailsTheRunNamingTheLine) {
    // Parsing accepts the name; the target is looked up when its command runs, in frame 6. The
    // object exists but is inactive, which counts as not found for a tap.
    Use("0.05 tap 10 10\n0.1 tap-object Hidden Key\n1 quit\n");
    scene.Step(10);
    // Must be an ASSERT, because the next line dereferences the optional.
    ASSERT_TRUE(runner->Failure().has_value());
    EXPECT_EQ(*runner->Failure(), "test.script:2: tap-object: no active object named 'Hidden Key'");
}

TEST_F(Script, AxisWheelButtonsScreenAndQuit) {
    // The four commands at time 0 act in the same frame. Buttons can be given by word or number:
    // "right" is held and released as 1. The final +0 puts quit at the same time as the release.
    Use("0 axis 3 -2\n0 wheel 1\n0 hold right\n0 screen 800x600\n+0.1 release 1\n+0 quit\n");
    scene.Step();
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 3.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), -2.0f);
    EXPECT_GT(Input::GetAxis("Mouse ScrollWheel"), 0.0f);
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    EXPECT_EQ(Screen::Width(), 800);
    // The axis movement belongs to one frame and falls back to 0, while the held button stays down
    // until its release.
    scene.Step();
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0.0f);  // one frame only
    EXPECT_TRUE(Input::GetMouseButton(1));
    while (Time::FrameCount() < 6) scene.Step();  // 0.1 s
    EXPECT_TRUE(Input::GetMouseButtonUp(1));
    // The release and the quit come due together, so both show in this frame.
    EXPECT_TRUE(runner->QuitRequested());
}

TEST_F(Script, PinchSpreadsTwoTouchesApart) {
    // The touches start at (200, 400) and (300, 400), 100 pixels apart; the last number is added
    // to that distance, giving 200 at the end.
    Use("0 pinch 200 400 300 400 100\n");
    scene.Step();
    ASSERT_EQ(Input::TouchCount(), 2);
    float before = Vector2::Distance(Input::GetTouch(0).position, Input::GetTouch(1).position);
    scene.Step(10);
    ASSERT_EQ(Input::TouchCount(), 2);
    float after = Vector2::Distance(Input::GetTouch(0).position, Input::GetTouch(1).position);
    EXPECT_FLOAT_EQ(before, 100.0f);
    EXPECT_FLOAT_EQ(after, 200.0f);
    // The touches stay down at their final positions first, then are lifted within these two
    // frames.
    scene.Step(2);
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(Script, TwoFingerDragMovesBothTouchesTogether) {
    Use("0 two-finger-drag 200 400 300 400 50 -100\n");
    scene.Step();
    ASSERT_EQ(Input::TouchCount(), 2);
    scene.Step(10);
    ASSERT_EQ(Input::TouchCount(), 2);
    // The last two numbers move both fingers alike: 200 + 50 = 250 and 300 + 50 = 350 across, 400
    // - 100 = 300 for each y.
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(250, 300));
    EXPECT_EQ(Input::GetTouch(1).position, Vector2(350, 300));
    scene.Step(2);
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(Script, StandInCommandsActOnTheStandInsAndModulesMayReplaceThem) {
    // No stand-in, or nothing on screen to act on: the run ends naming the line.
    Use("0 ad fail-show\n");
    // The line parses, since Use() checks that; it fails when run, because there is nothing for it
    // to act on.
    scene.Step();
    ASSERT_TRUE(runner->Failure());
    EXPECT_EQ(*runner->Failure(), "test.script:1: ad: no advert stand-in is running");
    (void)engine::Consent::Sdk();  // the default stand-in, which shows no form
    Use("0 consent decline\n");
    scene.Step();
    ASSERT_TRUE(runner->Failure());
    EXPECT_EQ(*runner->Failure(), "test.script:1: consent: no consent form is on screen");

    std::vector<std::string> seen;
    // A copy, taken before the name is registered again, so its check can be passed on and
    // arguments are still judged by the same rules.
    ScriptCommand previous = *ScriptRunner::FindCommand("ad");
    ScriptRunner::RegisterCommand(
        "ad", {previous.check, [&seen](const ScriptLine& l, ScriptRunner&) -> Result<void> {
                   seen.push_back(l.args[0]);
                   return {};
               }});
    Use("0 ad close\n");
    scene.Step();
    EXPECT_EQ(seen, std::vector<std::string>{"close"});
}

TEST_F(Script, EveryNumberOfACommandIsFiniteAndInItsRangeOrTheLineIsRefused) {
    struct Case {
        const char* line;
        const char* message;  // empty: the line is fine
    };
    // Limits are inclusive: -32768 and 32768 pass as coordinates, while -32769 is refused. 1e39
    // fits a double but is beyond the range of a float, and nan and -inf are refused as well.
    for (const Case& c : {
             Case{"2 tap 100 1e39",
                  "test.script:2: tap: '1e39' is not a screen coordinate from -32768 to 32768 "
                  "(usage: tap X Y)"},
             Case{"2 down nan 5", ":2: down: 'nan' is not a screen coordinate"},
             Case{"2 move 5 -inf", ":2: move: '-inf' is not a screen coordinate"},
             Case{"2 up -32769 5", ":2: up: '-32769' is not a screen coordinate"},
             Case{"2 tap -32768 32768", ""},
             Case{"2 drag-object Key 1e39 0", ":2: drag-object: '1e39' is not a screen coordinate"},
             Case{"2 drag 0 0 5 nan", ":2: drag: 'nan' is not a screen coordinate"},
             Case{"2 drag 0 0 5", ":2: drag: usage: drag X1 Y1 X2 Y2"},
             Case{"2 wheel 1e300",
                  ":2: wheel: '1e300' is not a number of wheel notches from "
                  "-1000 to 1000"},
             Case{"2 wheel -1000", ""},
             Case{"2 axis 0 -1e39", ":2: axis: '-1e39' is not an axis movement"},
             Case{"2 pinch 0 0 10 10 1e39", ":2: pinch: '1e39' is not a spread in pixels"},
             Case{"2 pinch 0 0 1e39 10 5", ":2: pinch: '1e39' is not a screen coordinate"},
             Case{"2 two-finger-drag 0 0 10 10 5",
                  ":2: two-finger-drag: usage: two-finger-drag X1 Y1 X2 Y2 DX DY"},
             Case{"2 set-slider Volume 1e39",
                  ":2: set-slider: '1e39' is not a slider value from -1000000000 to 1000000000"},
             Case{"2 set-slider Volume 0.5", ""},
             Case{"2 clock-advance 1e16",
                  ":2: clock-advance: '1e16' is not a number of seconds from 0 to 3155760000"},
             Case{"2 clock-advance -1", ":2: clock-advance: '-1' is not a number of seconds"},
             Case{"2 clock-advance 3155760000", ""},
             Case{"2 screen 2147483647x2", ":2: screen: usage: screen WIDTHxHEIGHT"},
         }) {
        SCOPED_TRACE(c.line);
        auto r = ScriptRunner::Parse("test.script", std::string("1 quit\n") + c.line + "\n");
        if (*c.message == '\0') {
            EXPECT_TRUE(r.Ok()) << r.ErrorText();
            continue;
        }
        // Ends the test at the first line that is wrongly accepted; the trace above names it.
        ASSERT_FALSE(r.Ok());
        // Looks for the expected text anywhere in the error, so most rows can leave out the file
        // name or the range.
        EXPECT_NE(r.ErrorText().find(c.message), std::string::npos) << r.ErrorText();
    }
}

TEST_F(Script, InspectTracesWhatAnObjectShowsHiddenOrNot) {
    Use("0 inspect Play Button\n0 inspect Hidden Key\n0.05 inspect Nobody\n");
    // Runs the two inspects at time 0; the third is not due until frame 3.
    scene.Step();
    std::vector<std::string> lines;
    for (const LogLine& l : scene.Log().Lines())
        if (l.level == LogLevel::Trace && l.text.find(" inspect ") != std::string::npos)
            lines.push_back(l.text.substr(l.text.find("inspect ")));
    // The button's rectangle starts at (20, 20) and measures 100 by 50, so its centre is (70, 45)
    // in canvas units; the screen position is half of that, (35, 22.5). Hidden Key is reported
    // although it is inactive.
    EXPECT_EQ(
        lines,
        (std::vector<std::string>{
            "inspect Play Button active true self true", "inspect Play Button screen 35.0 22.5",
            "inspect Play Button interactable true", "inspect Hidden Key active false self false",
            "inspect Hidden Key screen 270.0 480.0", "inspect Hidden Key collider true"}));
    scene.Step(5);
    ASSERT_TRUE(runner->Failure().has_value());
    // Inspect accepts inactive objects, so its message says "no object" where tap-object says "no
    // active object".
    EXPECT_EQ(*runner->Failure(), "test.script:3: inspect: no object named 'Nobody'");
}
