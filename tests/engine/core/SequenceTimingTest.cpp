// When timed waits, delayed destroys and delayed calls come due, and the order in which
// sequences resume within a frame.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "support/Probe.h"
#include "support/SceneFixture.h"

using namespace engine;

using Calls = std::vector<std::string>;

namespace {
// Pins down the frame in which timed work comes due and the order of work within that frame. The
// tests load this same scene, start waits, calls or destroys at a known frame, then step to the
// expected frame and read the probes' shared notes. Doomed has no probe, so its end is seen
// through a Ref.
constexpr const char* kTwoProbes = R"({ "objects": [
    { "id": "a", "name": "A", "components": [ { "type": "TestProbe", "label": "a" } ] },
    { "id": "b", "name": "B", "components": [ { "type": "TestProbe", "label": "b" } ] },
    { "id": "doomed", "name": "Doomed" }
] })";

// Takes another object with it when it goes.
class TakesAlong : public Behaviour {
public:
    Ref<SceneObject> other;

protected:
    void OnDestroyed() override {
        // Runs in the middle of the world's destruction pass, so this request arrives while that
        // pass is under way. The check covers a target that is unset or already gone.
        if (other) Destroy(*other);
    }
};

Sequence NoteAfterNextFrame(Probe& p, std::string what) {
    co_await NextFrame();
    p.Note(what);
}

// The flag is held by reference across frames, so the caller's variable must outlive the sequence;
// the text is copied into it.
Sequence NoteWhen(Probe& p, const bool& flag, std::string what) {
    co_await WaitUntil([&flag] { return flag; });
    p.Note(what);
}
}  // namespace

// At 60 frames a second, a delay of d seconds spans round(d * 60) frames: the wait, the
// delayed destroy and the delayed call all land in that frame, never one later.
TEST(SequenceTiming, DelaysOfWholeFramesLandInTheirFrameAt60Hz) {
    for (float delay : {0.1f, 0.15f, 0.25f, 0.5f, 1.0f, 1.5f}) {
        // Different starting frames give different floating-point time sums, so a rounding slip at
        // one of them would show.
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
            // Rounds instead of truncating: 0.15 * 60 gives 9 even if the product falls slightly
            // below it.
            int frames = static_cast<int>(std::lround(delay * 60));
            scene.Step(frames - 1);
            EXPECT_EQ(Probe::CallsOf("a"), Calls{});
            EXPECT_TRUE(doomed);
            scene.Step();
            // The delayed call comes before the resumed wait, although the wait was started first.
            EXPECT_EQ(Probe::CallsOf("a"), (Calls{"a:record", "a:waited"}));
            EXPECT_FALSE(doomed);
        }
    }
}

TEST(SequenceTiming, DueTimedWaitsResumeBeforeNextFrameWaitsThenEachInStartOrder) {
    SceneFixture scene(kTwoProbes);
    scene.SetDt(0.25);
    scene.Step();
    Probe& a = scene.Get<Probe>("A");
    Probe& b = scene.Get<Probe>("B");
    bool flag = true;
    Probe::Calls().clear();
    a.StartSequence(NoteAfterNextFrame(a, "next-frame"));
    a.StartSequence(NoteWhen(a, flag, "until"));  // already true: runs through at once
    flag = false;
    b.StartSequence(NoteWhen(b, flag, "until"));
    b.StartSequence(b.WaitThenNote(0.25f, "timed"));
    a.StartSequence(a.WaitThenNote(0.25f, "timed"));
    // True again before the frame, so b's WaitUntil passes in it, but behind both timed waits and
    // the earlier NextFrame.
    flag = true;
    scene.Step();
    EXPECT_EQ(Probe::Calls(), (Calls{"a:until", "b:timed", "a:timed", "a:next-frame", "b:until"}));
    EXPECT_EQ(World::Get().SequenceCount(), 0u);
}

TEST(SequenceTiming, ADestroyAskedForWhileDestroyingGoesAtTheEndOfTheSameFrame) {
    SceneFixture scene(kTwoProbes);
    scene.Step();
    Ref<SceneObject> a(scene.Object("A"));
    Ref<SceneObject> b(scene.Object("B"));
    Ref<SceneObject> doomed(scene.Object("Doomed"));
    a->AddComponent<TakesAlong>().other = b;
    b->AddComponent<TakesAlong>().other = doomed;
    Destroy(*a);
    Probe::Calls().clear();
    // One frame carries the chain from A to B to Doomed.
    scene.Step();
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
    EXPECT_FALSE(doomed);
    EXPECT_EQ(Probe::Calls(), (Calls{"a:disabled", "a:destroyed", "b:disabled", "b:destroyed"}));
}
