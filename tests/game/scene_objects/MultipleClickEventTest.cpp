/*
 * Checks when a multi-tap component fires its list entries, which entry each tap picks, and where
 * the count ends. MultiTapScene builds a scene as JSON text, in which a probe records the index of
 * the entry that ran. The table test replays taps at set times through RunTimeline and compares
 * the timed calls, while the other tests step frames by hand and read the probe's list with
 * ListCalls. One frame is stepped before timing starts, so the expected times count from a scene
 * that is already running.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "BehaviourTimeline.h"
#include "game/scene_objects/MultipleClickEvent.h"

namespace {

// Three entries, each calling the probe with its own index.
std::string MultiTapScene(bool loop, int startCount, float wait, float delay) {
    // In nlohmann's brace syntax a list of pairs that start with a string becomes an object, and
    // other lists become arrays. The extra pair of braces around the target, method and arg pairs
    // therefore makes OnClickEventList an array holding one call; without it the value would be a
    // bare object.
    nlohmann::json entries = nlohmann::json::array();
    for (int i = 0; i < 3; ++i)
        entries.push_back({{"WaitTimer", wait},
                           {"DelayTimer", delay},
                           {"OnClickEventList",
                            {{{"target", {{"ref", "probe"}, {"component", "TestProbe"}}},
                              {"method", "RecordInt"},
                              {"arg", i}}}}});
    // The camera and the door's 2 by 2 collider let TapObject hit the door on screen; tests that
    // call Click() directly don't depend on them.
    nlohmann::json scene = {
        {"objects",
         {{{"id", "cam"},
           {"name", "Main Camera"},
           {"transform", {{"position", {0, 0, -10}}}},
           {"components",
            {{{"type", "Camera"}, {"main", true}, {"orthographic", true}, {"size", 5}}}}},
          {{"id", "probe"},
           {"name", "Probe"},
           {"components", {{{"type", "TestProbe"}, {"label", "p"}}}}},
          {{"id", "door"},
           {"name", "Door"},
           {"components",
            {{{"type", "BoxCollider2D"}, {"size", {2, 2}}},
             {{"type", "MultipleClickEvent"},
              {"EnableClickLoop", loop},
              {"CurrentClickCount", startCount},
              {"OnClickEventList", entries}}}}}}}};
    return scene.dump();
}

// One row of the timing table. Taps and runs are in seconds from the start of the timeline. The
// count moves on only after the delay, so with wait 0.5 and delay 1.0, taps at 0 and 0.2 both run
// entry 0 (at 0.5 and 0.7) and then raise the count twice, to 2. The tap at 2.0 thus runs entry 2
// and leaves 3.
struct TapCase {
    const char* name;
    bool loop;
    int startCount;
    float wait, delay;
    std::vector<double> taps;
    std::vector<TimedCall> runs;
    // With three entries, 3 means past the end. Even with the loop on, the count stays at 3 until
    // a later run wraps it to 0, which then leaves 1.
    int countAfter;
};

}  // namespace

TEST(MultipleClickEventTest, TapTimingTable) {
    const std::vector<TapCase> cases = {
        {"loop on runs 0 1 2 0",
         true,
         0,
         0.5f,
         1.0f,
         {0, 2, 4, 6},
         {{0.5, "p:int 0"}, {2.5, "p:int 1"}, {4.5, "p:int 2"}, {6.5, "p:int 0"}},
         1},
        {"loop off stops after the last entry",
         false,
         0,
         0.5f,
         1.0f,
         {0, 2, 4, 6, 8},
         {{0.5, "p:int 0"}, {2.5, "p:int 1"}, {4.5, "p:int 2"}},
         3},
        {"a tap during the lock-out is ignored, not queued",
         true,
         0,
         0.5f,
         1.0f,
         {0, 1.0, 1.4, 2.0},
         {{0.5, "p:int 0"}, {2.5, "p:int 1"}},
         2},
        {"taps during the wait all run; a long delay runs the entry twice and skips the next",
         true,
         0,
         0.5f,
         1.0f,
         {0, 0.2, 2.0},
         {{0.5, "p:int 0"}, {0.7, "p:int 0"}, {2.5, "p:int 2"}},
         3},
        {"taps during the wait with a short delay run successive entries",
         true,
         0,
         0.5f,
         0.1f,
         {0, 0.3},
         {{0.5, "p:int 0"}, {0.8, "p:int 1"}},
         2},
        {"a second run past the last entry without loop is dropped",
         false,
         2,
         0.5f,
         0.1f,
         {0, 0.3},
         {{0.5, "p:int 2"}},
         3},
        {"a second run past the last entry with loop starts again",
         true,
         2,
         0.5f,
         0.1f,
         {0, 0.3},
         {{0.5, "p:int 2"}, {0.8, "p:int 0"}},
         1},
        {"no wait and no delay: every tap runs the next entry at once",
         true,
         0,
         0,
         0,
         {0, 0.1, 0.2, 0.3},
         {{0.05, "p:int 0"}, {0.15, "p:int 1"}, {0.25, "p:int 2"}, {0.35, "p:int 0"}},
         1},
    };
    for (const TapCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new scene for each row keeps counts and pending waits from leaking into the next.
        SceneFixture scene(MultiTapScene(c.loop, c.startCount, c.wait, c.delay));
        scene.SetDt(0.05);
        scene.Step();
        auto& multi = scene.Get<game::MultipleClickEvent>("Door");
        std::multimap<double, std::function<void()>> taps;
        // The callbacks hold multi by reference, so they may run only while this row's scene
        // exists.
        for (double t : c.taps) taps.emplace(t, [&] { multi.Click(); });
        // Ten seconds outlast the latest tap, at 8 s, plus 0.5 s of wait and 1 s of delay, so
        // nothing is pending when the fields are read.
        EXPECT_EQ(RunTimeline(scene, 10, taps), c.runs);
        EXPECT_EQ(multi.CurrentClickCount, c.countAfter);
        EXPECT_TRUE(multi.EnableExecuteEvent);
    }
}

TEST(MultipleClickEventTest, ResetCountStartsAgainAfterTheLastEntryWithoutLoop) {
    SceneFixture scene(MultiTapScene(false, 0, 0, 0));
    auto& multi = scene.Get<game::MultipleClickEvent>("Door");
    // The fourth click comes with the count already at 3 and must record nothing. Two frames per
    // click let a run with zero wait and delay finish first.
    for (int i = 0; i < 4; ++i) {
        multi.Click();
        scene.Step(2);
    }
    EXPECT_EQ(ListCalls("p"), (std::vector<std::string>{"p:int 0", "p:int 1", "p:int 2"}));
    multi.ResetCount();
    multi.Click();
    scene.Step(2);
    EXPECT_EQ(ListCalls("p").back(), "p:int 0");
}

TEST(MultipleClickEventTest, TapsOnTheObjectRunItsEntriesAndHidingItStopsThePendingOnes) {
    SceneFixture scene(MultiTapScene(true, 0, 0.5f, 0.5f));
    scene.SetDt(0.05);
    scene.Step();
    scene.TapObject("Door");
    scene.StepSeconds(0.6);
    EXPECT_EQ(ListCalls("p"), (std::vector<std::string>{"p:int 0"}));
    // About 1.1 s after the first tap its wait and delay, 0.5 s each, are over, so the next tap is
    // accepted and only hiding the door can stop its run.
    scene.StepSeconds(0.5);
    scene.TapObject("Door");
    scene.Object("Door").SetActive(false);  // the pending wait goes with the object
    scene.StepSeconds(1);
    EXPECT_EQ(ListCalls("p"), (std::vector<std::string>{"p:int 0"}));
}

TEST(MultipleClickEventTest, AnEmptyListDoesNothing) {
    SceneFixture scene(R"({ "objects": [ { "name": "Door", "components": [
        { "type": "MultipleClickEvent" } ] } ] })");
    auto& multi = scene.Get<game::MultipleClickEvent>("Door");
    multi.Click();
    scene.Step(3);
    // A click with no entries must neither advance the count nor leave the component locked.
    EXPECT_EQ(multi.CurrentClickCount, 0);
    EXPECT_TRUE(multi.EnableExecuteEvent);
}
