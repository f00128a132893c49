/*
 * Checks two time-driven components: a countdown that calls an event, and a blinker that switches
 * another object's active flag. Countdown runs are recorded by a probe and read through
 * RunTimeline; blinks are found by BlinkTimeline, which steps frames and watches the flag itself.
 * Both give lists of timed calls that are compared with literal times, so most tests fix the frame
 * at 0.05 s. Scenes come from JSON text into which a test splices extra fields.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BehaviourTimeline.h"
#include "engine/core/Log.h"
#include "game/scene_objects/BlinkEyeFunction.h"
#include "game/scene_objects/CoroutineFunction.h"

namespace {

// `fields` is pasted in front of "CoroutineEvent", so text that isn't empty must end with a comma,
// as in "LoopCoroutine": true, with its trailing comma.
std::string CountdownScene(const std::string& fields) {
    return R"({ "objects": [
        { "id": "probe", "name": "Probe", "components": [ { "type": "TestProbe", "label": "p" } ] },
        { "name": "Timer", "components": [ { "type": "CoroutineFunction", )" +
           fields + R"( "CoroutineEvent": [
            { "target": { "ref": "probe", "component": "TestProbe" }, "method": "Record" } ] } ] }
    ] })";
}

// An empty list of times stands for a timeline in which nothing ran.
std::vector<TimedCall> Records(std::vector<double> times) {
    std::vector<TimedCall> out;
    for (double t : times) out.push_back({t, "p:record"});
    return out;
}

// Times (after the first frame) at which the blink target changes its flag, as "on"/"off".
std::vector<TimedCall> BlinkTimeline(SceneFixture& scene, double until) {
    std::vector<TimedCall> out;
    engine::SceneObject& eyes = scene.Object("Eyes");
    bool shown = eyes.IsActiveSelf();
    // Times count from this call, so in a scene that has not been stepped yet they include its
    // first frame.
    const double start = engine::Time::Now();
    // The small margin keeps rounding errors in the summed frame times from adding one more frame
    // at the end.
    while (engine::Time::Now() - start < until - 1e-6) {
        scene.Step();
        if (eyes.IsActiveSelf() != shown) {
            shown = eyes.IsActiveSelf();
            // Rounding to milliseconds lets the time compare equal to a literal such as 1.55. It
            // is the end of the frame in which the change was seen.
            out.push_back(
                {std::round((engine::Time::Now() - start) * 1000) / 1000, shown ? "on" : "off"});
        }
    }
    return out;
}

// As with the countdown, fields that aren't empty must end with a comma. The eyes are a separate
// root object that starts hidden, so the first change is always "on".
std::string BlinkScene(const std::string& fields) {
    return R"({ "objects": [
        { "id": "eyes", "name": "Eyes", "active": false },
        { "name": "Face", "components": [ { "type": "BlinkEyeFunction", )" +
           fields + R"( "TargetBlinkEyeObject": { "ref": "eyes" } } ] } ] })";
}

}  // namespace

TEST(CoroutineFunctionTest, WithTheDefaultsNothingRunsUntilStartCountdownThenOnce2sLater) {
    SceneFixture scene(CountdownScene(""));
    scene.SetDt(0.05);
    scene.Step();
    auto& timer = scene.Get<game::CoroutineFunction>("Timer");
    EXPECT_EQ(RunTimeline(scene, 3), Records({}));
    // Six seconds would show further runs at 4 and 6 s if the countdown repeated by default.
    EXPECT_EQ(RunTimeline(scene, 6, {{0, [&] { timer.StartCountdown(); }}}), Records({2}));
}

TEST(CoroutineFunctionTest, LoopRepeatsEvery2sAndClearingTheFlagStopsAfterTheNextRun) {
    SceneFixture scene(CountdownScene(R"("LoopCoroutine": true,)"));
    scene.SetDt(0.05);
    scene.Step();
    auto& timer = scene.Get<game::CoroutineFunction>("Timer");
    // The flag is cleared at 5 s, in the middle of the countdown from 4 to 6 s. That countdown
    // still ends with a run, and none follows at 8 s.
    EXPECT_EQ(RunTimeline(scene, 12,
                          {{0, [&] { timer.StartCountdown(); }},
                           {5, [&] { timer.LoopCoroutine = false; }}}),
              Records({2, 4, 6}));
}

TEST(CoroutineFunctionTest, TwoCountdowns1sApartInterleave) {
    SceneFixture scene(CountdownScene(R"("LoopCoroutine": true,)"));
    scene.SetDt(0.05);
    scene.Step();
    auto& timer = scene.Get<game::CoroutineFunction>("Timer");
    // The countdown started at 0 gives 2, 4 and 6, the one started at 1 gives 3 and 5. A second
    // start neither restarts nor replaces the first, and the window closes before the run due at 7
    // s.
    EXPECT_EQ(
        RunTimeline(scene, 6.5,
                    {{0, [&] { timer.StartCountdown(); }}, {1, [&] { timer.StartCountdown(); }}}),
        Records({2, 3, 4, 5, 6}));
}

TEST(CoroutineFunctionTest, PlayOnStartBeginsOnTheFirstFrameAndHidingStopsItForGood) {
    SceneFixture scene(CountdownScene(R"("PlayCoroutineOnStart": true, "LoopCoroutine": true,
                                         "Duration": 1,)"));
    scene.SetDt(0.05);
    // No frame is stepped beforehand, because the first frame is what starts the countdown. Only
    // the number of runs is compared: with a duration of 1 s, two fit before the object is hidden
    // at 2.2 s.
    EXPECT_EQ(
        RunTimeline(scene, 2.5, {{2.2, [&] { scene.Object("Timer").SetActive(false); }}}).size(),
        2u);
    scene.Object("Timer").SetActive(true);  // not restarted when shown again
    EXPECT_EQ(RunTimeline(scene, 4), Records({}));
}

// Starting at 0.05 s, the eyes wait 1.5 s, show at 1.55, hide 0.2 s later at 1.75 and show again
// at 3.25, which makes a period of 1.7 s.
TEST(BlinkEyeFunctionTest, TheDefaultsBlinkFor0_2sEvery1_7s) {
    SceneFixture scene(BlinkScene(""));
    scene.SetDt(0.05);
    EXPECT_FALSE(scene.Object("Eyes").IsActiveSelf());
    // The first frame (which starts the blinking) is the first step.
    EXPECT_EQ(BlinkTimeline(scene, 5.2), (std::vector<TimedCall>{{1.55, "on"},
                                                                 {1.75, "off"},
                                                                 {3.25, "on"},
                                                                 {3.45, "off"},
                                                                 {4.95, "on"},
                                                                 {5.15, "off"}}));
}

TEST(BlinkEyeFunctionTest, WithoutLoopItBlinksOnceAndHidingStopsIt) {
    {
        SceneFixture scene(BlinkScene(R"("LoopBlinkEye": false,)"));
        scene.SetDt(0.05);
        // Two changes are one "on" and one "off"; a looping blinker would make more within 6 s.
        EXPECT_EQ(BlinkTimeline(scene, 6).size(), 2u);
    }
    {
        SceneFixture scene(BlinkScene(""));
        scene.SetDt(0.05);
        // 1.6 s falls between "on" at 1.55 and "off" at 1.75, so the blinker is stopped while the
        // eyes are shown.
        scene.StepSeconds(1.6);
        ASSERT_TRUE(scene.Object("Eyes").IsActiveSelf());
        scene.Object("Face").SetActive(false);
        scene.StepSeconds(4);
        EXPECT_TRUE(scene.Object("Eyes").IsActiveSelf());  // left as it was when stopped
    }
    {
        SceneFixture scene(BlinkScene(R"("BlinkOnStart": false,)"));
        scene.SetDt(0.05);
        // Four seconds would hold two blinks with the defaults, so an empty list shows that none
        // was started.
        EXPECT_TRUE(BlinkTimeline(scene, 4).empty());
    }
}

TEST(BlinkEyeFunctionTest, AMissingTargetIsReportedAndNothingBlinks) {
    SceneFixture scene(R"({ "objects": [ { "name": "Face", "components": [
        { "type": "BlinkEyeFunction" } ] } ] })");
    // Two seconds go past the moment of the first blink, so the missing target is met there as
    // well as at the start.
    scene.StepSeconds(2);
    EXPECT_TRUE(
        scene.LogHas(engine::LogLevel::Warning, "BlinkEyeFunction: Face has no blink target"));
}
