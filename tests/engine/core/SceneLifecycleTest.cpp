// Lifecycle, sequences, destruction and event lists as scenes built from data see them.
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "support/Probe.h"
#include "support/SceneFixture.h"

using namespace engine;

using Calls = std::vector<std::string>;

// Builds small scenes from JSON text and checks the order in which their components are told about
// creation, activity, frames and destruction. TestProbe components add "label:event" notes to one
// shared list, Probe::Calls(), so a single comparison covers both which events ran and their order
// across objects. Tests clear that list before the phase they want to look at, then act on the
// scene, step frames and compare. Activity changes leave their notes at once, while Destroy leaves
// its notes in a later Step, so where a test steps decides what it sees.
TEST(SceneLifecycle, LoadRunsCreatedAndEnabledPerObjectThenFirstFrameNextFrame) {
    SceneFixture scene(R"({ "objects": [
        { "id": "a", "name": "A", "components": [ { "type": "TestProbe", "label": "a1" },
                                                  { "type": "TestProbe", "label": "a2" } ] },
        { "id": "hidden", "name": "Hidden", "active": false,
          "components": [ { "type": "TestProbe", "label": "h" } ] },
        { "id": "under", "name": "Under", "parent": "hidden",
          "components": [ { "type": "TestProbe", "label": "u" } ] },
        { "id": "off", "name": "Off", "components": [ { "type": "TestProbe", "label": "off", "enabled": false } ] }
    ] })");
    // Inactive objects (and the children of one) get nothing yet; a disabled one is created only.
    EXPECT_EQ(Probe::Calls(),
              (Calls{"a1:created", "a1:enabled", "a2:created", "a2:enabled", "off:created"}));
    Probe::Calls().clear();
    // The disabled probe "off" was created at load but gets no first-frame note, because that
    // waits until a component is enabled.
    scene.Step();
    EXPECT_EQ(Probe::Calls(), (Calls{"a1:first", "a2:first"}));

    Probe::Calls().clear();
    scene.Object("Hidden").SetActive(true);  // first activation: OnCreated now
    // "u" was never touched itself: it becomes active through its parent, after the parent's own
    // component has had both of its calls.
    EXPECT_EQ(Probe::Calls(), (Calls{"h:created", "h:enabled", "u:created", "u:enabled"}));
    // The list is not cleared after the activation, so the expected value repeats those four notes
    // and adds the two first-frame ones.
    scene.Step();
    EXPECT_EQ(Probe::Calls(),
              (Calls{"h:created", "h:enabled", "u:created", "u:enabled", "h:first", "u:first"}));

    Probe::Calls().clear();
    scene.Object("Hidden").SetActive(false);
    scene.Object("Hidden").SetActive(true);  // not created twice
    EXPECT_EQ(Probe::Calls(), (Calls{"h:disabled", "u:disabled", "h:enabled", "u:enabled"}));
    EXPECT_TRUE(scene.Log().ContainsSubstring("active Hidden false"));
}

TEST(SceneLifecycle, SequencesWaitScaledTimeAndDieWithTheirObjectsActivity) {
    SceneFixture scene(R"({ "objects": [
        { "id": "parent", "name": "Parent" },
        { "id": "a", "name": "A", "parent": "parent", "components": [ { "type": "TestProbe", "label": "a" } ] },
        { "id": "b", "name": "B", "components": [ { "type": "TestProbe", "label": "b" } ] },
        { "id": "c", "name": "C", "components": [ { "type": "TestProbe", "label": "c" } ] }
    ] })");
    scene.SetDt(0.25);
    // Brings time to 0.25 and uses up the first-frame notes, so the waits below count from 0.25.
    scene.Step();
    Probe::Calls().clear();
    Probe& a = scene.Get<Probe>("A");
    Probe& b = scene.Get<Probe>("B");
    // These are plain references: c must not be used once the later Step has destroyed C.
    Probe& c = scene.Get<Probe>("C");
    a.StartSequence(a.WaitThenNote(0.5f, "a-done"));
    b.StartSequence(b.WaitThenNote(0.5f, "b-done"));
    c.StartSequence(c.WaitThenNote(1.25f, "c-done"));  // due at 1.5, after C is gone
    scene.Step();                                      // t = 0.5
    EXPECT_EQ(Probe::Calls(), (Calls{}));
    scene.Step();  // t = 0.75: a and b due (started at 0.25)
    EXPECT_EQ(Probe::Calls(), (Calls{"a:a-done", "b:b-done"}));

    Probe::Calls().clear();
    // Started at 0.75 with a wait of 0.25, so both would come due at 1.0, in the very next frame.
    a.StartSequence(a.WaitThenNote(0.25f, "a-again"));
    b.StartSequence(b.WaitThenNote(0.25f, "b-again"));
    b.SetEnabled(false);                      // disabling keeps sequences
    scene.Object("Parent").SetActive(false);  // deactivating a parent cancels them
    Destroy(scene.Object("C"));               // as does destruction
    scene.Step();
    // The two disabled notes come from the calls above, before the frame. b's wait then resumes
    // during the frame although b is disabled, and C goes at its end, which is why its notes come
    // last.
    EXPECT_EQ(Probe::Calls(),
              (Calls{"b:disabled", "a:disabled", "b:b-again", "c:disabled", "c:destroyed"}));
    // b's sequence has finished and those of A and C were cancelled, so none is left waiting.
    EXPECT_EQ(World::Get().SequenceCount(), 0u);
    scene.Object("Parent").SetActive(true);
    // Four frames bring time to 2.0, past a's due time of 1.0 and c's of 1.5. Reactivating A adds
    // its enabled note and nothing else.
    scene.Step(4);  // past every due time: cancelled sequences never resume
    EXPECT_EQ(Probe::Calls(), (Calls{"b:disabled", "a:disabled", "b:b-again", "c:disabled",
                                     "c:destroyed", "a:enabled"}));
}

TEST(SceneLifecycle, TimeScaleSlowsWaitsAndDelayedDestroys) {
    SceneFixture scene(
        R"({ "objects": [ { "id": "a", "name": "A", "components": [ { "type": "TestProbe", "label": "a" } ] },
                                         { "id": "kid", "name": "Kid", "parent": "a" } ] })");
    scene.SetDt(0.25);
    // A Ref turns false when its target is destroyed, so it can still be tested afterwards, where
    // a plain reference would dangle.
    Ref<SceneObject> a(scene.Object("A"));
    Ref<SceneObject> kid(scene.Object("Kid"));
    Ref<Probe> probe(scene.Get<Probe>("A"));
    Time::SetScale(0.5f);
    // The delay counts scaled time. Frames of 0.25 at scale 0.5 advance it by 0.125, so 0.25 takes
    // two frames; unscaled it would be over after one.
    Destroy(*a, 0.25f);
    scene.Step();  // scaled time 0.125
    EXPECT_TRUE(a);
    scene.Step();  // 0.25: due at the end of this frame
    EXPECT_FALSE(a);
    EXPECT_FALSE(kid);  // children go with their parent
    EXPECT_FALSE(probe);
    EXPECT_EQ(scene.Find("A"), nullptr);
    // The notes outlive the probe, so its last one can be read after the component is gone.
    EXPECT_EQ(Probe::CallsOf("a").back(), "a:destroyed");
}

TEST(SceneLifecycle, EventListRunsSceneDataCallsBeforeRuntimeListeners) {
    // The second entry carries an "arg", which reaches RecordText as its text and shows up as
    // "dst:text two".
    SceneFixture scene(R"({ "objects": [
        { "id": "src", "name": "Source", "components": [ { "type": "TestProbe", "label": "src",
          "onFire": [ { "target": { "ref": "dst", "component": "TestProbe" }, "method": "Record" },
                      { "target": { "ref": "dst", "component": "TestProbe" }, "method": "RecordText", "arg": "two" } ] } ] },
        { "id": "dst", "name": "Dest", "components": [ { "type": "TestProbe", "label": "dst" } ] },
        { "id": "empty", "name": "Empty", "components": [ { "type": "TestProbe", "label": "e" } ] }
    ] })");
    scene.Step();
    Probe& src = scene.Get<Probe>("Source");
    // The id is kept because it is what RemoveListener needs later to take out this one listener.
    ListenerId early = src.onFire.AddListener([] { Probe::Calls().push_back("runtime:1"); });
    src.onFire.AddListener([] { Probe::Calls().push_back("runtime:2"); });
    Probe::Calls().clear();
    src.Fire();
    EXPECT_EQ(Probe::Calls(), (Calls{"dst:record", "dst:text two", "runtime:1", "runtime:2"}));

    Probe::Calls().clear();
    src.onFire.RemoveListener(early);
    Destroy(scene.Object("Dest"));
    // Destroy takes effect during this frame, so Dest is really gone before the next Fire.
    scene.Step();
    src.Fire();  // scene-data calls to a destroyed target are skipped
    EXPECT_EQ(Probe::Calls(), (Calls{"dst:disabled", "dst:destroyed", "runtime:2"}));

    Probe::Calls().clear();
    src.onFire.RemoveRuntimeListeners();
    // Entries from scene data survive the removal of runtime listeners, and are still counted
    // although their target no longer exists.
    EXPECT_EQ(src.onFire.PersistentCount(), 2u);
    src.Fire();
    scene.Get<Probe>("Empty").Fire();  // an empty list does nothing
    EXPECT_TRUE(Probe::Calls().empty());
}

TEST(SceneLifecycle, CallLaterRunsTheNamedMethodAfterTheDelayUnlessTheOwnerIsGone) {
    SceneFixture scene(
        R"({ "objects": [ { "id": "a", "name": "A", "components": [ { "type": "TestProbe", "label": "a" } ] },
                                         { "id": "b", "name": "B", "components": [ { "type": "TestProbe", "label": "b" } ] } ] })");
    scene.SetDt(0.25);
    // Two frames of 0.25 make up the delay of 0.5, so the call is due in the second Step.
    scene.Get<Probe>("A").CallLater("Record", 0.5f);
    scene.Get<Probe>("B").CallLater("Record", 0.5f);
    // The name is looked up when the call is requested: the log is checked before any frame has
    // run, well ahead of the 0.1 delay.
    scene.Get<Probe>("A").CallLater("NoSuchMethod", 0.1f);
    EXPECT_TRUE(scene.Log().ContainsSubstring("no method 'NoSuchMethod'"));
    // B goes at the end of the first frame, at 0.25, which is before its call would be due at 0.5.
    Destroy(scene.Object("B"));
    Probe::Calls().clear();
    scene.Step();
    EXPECT_EQ(Probe::CallsOf("a"), (Calls{"a:first"}));
    scene.Step();
    EXPECT_EQ(Probe::CallsOf("a"), (Calls{"a:first", "a:record"}));
    // B still gets its first-frame note, since destruction waits for the frame's end, but no
    // "b:record" follows.
    EXPECT_EQ(Probe::CallsOf("b"), (Calls{"b:first", "b:disabled", "b:destroyed"}));
}
