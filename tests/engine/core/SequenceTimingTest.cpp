// When timed waits, delayed destroys and delayed calls come due.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "support/Probe.h"
#include "support/SceneFixture.h"

using namespace engine;

using Calls = std::vector<std::string>;

namespace {
constexpr const char* kTwoProbes = R"({ "objects": [
    { "id": "a", "name": "A", "components": [ { "type": "TestProbe", "label": "a" } ] },
    { "id": "b", "name": "B", "components": [ { "type": "TestProbe", "label": "b" } ] },
    { "id": "doomed", "name": "Doomed" }
] })";

}  // namespace

// At 60 frames a second, a delay of d seconds spans round(d * 60) frames: the wait, the
// delayed destroy and the delayed call all land in that frame, never one later.
TEST(SequenceTiming, DelaysOfWholeFramesLandInTheirFrameAt60Hz) {
    for (float delay : {0.1f, 0.15f, 0.25f, 0.5f, 1.0f, 1.5f}) {
        for (int offset : {1, 7, 31}) {
            SCOPED_TRACE("delay " + std::to_string(delay) + ", started after " +
                         std::to_string(offset) + " frames");
            SceneFixture scene(kTwoProbes);
            scene.Step(offset);
            Probe& a = scene.Get<Probe>("A");
            Ref<SceneObject> doomed(scene.Object("Doomed"));
            a.StartSequence(a.WaitThenNote(delay, "waited"));
            a.CallLater("Record", delay);
            Destroy(*doomed, delay);
            Probe::Calls().clear();
            int frames = static_cast<int>(std::lround(delay * 60));
            scene.Step(frames - 1);
            EXPECT_EQ(Probe::CallsOf("a"), Calls{});
            EXPECT_TRUE(doomed);
            scene.Step();
            EXPECT_EQ(Probe::CallsOf("a"), (Calls{"a:record", "a:waited"}));
            EXPECT_FALSE(doomed);
        }
    }
}
