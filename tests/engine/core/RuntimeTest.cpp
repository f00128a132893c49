// The runtime: every piece of engine state is its own, a new one starts clean, and ending
// one with a busy world frees everything while the world's callbacks still see the rest.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include "engine/Engine.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Clock.h"
#include "engine/core/MainThread.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/WorkerJobs.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/PointerRouter.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/platform/Screen.h"
#include "engine/platform/headless/ScriptRunner.h"
#include "engine/platform/headless/ScriptedPointer.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Scenes.h"
#include "engine/storage/Assets.h"
#include "engine/storage/Files.h"
#include "engine/storage/Prefs.h"
#include "engine/tween/Tween.h"
#include "support/Probe.h"
#include "support/SceneFixture.h"

using namespace engine;

namespace {

// Makes one sample a frame, so one second holds Mixer::kSampleRate samples; the cast drops a
// fraction of a frame.
std::shared_ptr<AudioClip> Tone(float seconds) {
    auto frames = static_cast<size_t>(seconds * Mixer::kSampleRate);
    return AudioClip::FromSamples(std::vector<float>(frames, 0.1f), 1, Mixer::kSampleRate, "tone");
}

// Outside any runtime: what the witnesses saw while theirs ended.
std::vector<std::string> g_seen;

// Uses the other subsystems from its last callbacks, as game behaviours do when a scene ends.
class Witness final : public Behaviour {
public:
    static void Describe(TypeBuilder<Witness>& type) {
        type.Field("label", &Witness::label);
        type.Method("Ping", &Witness::Ping);
    }
    std::string label;
    void Ping() { g_seen.push_back(label + ":ping"); }

protected:
    // Starts work that cannot finish during the test: an endless sequence, and a delayed call and
    // a tween of 100 seconds. All three are still under way when the runtime ends.
    void OnCreated() override {
        StartSequence(Forever());
        CallLater("Ping", 100);
        Tween::Float(
            0, 1, 100, Ease::Linear, [](float) {}, this);
    }
    void OnDisabled() override { g_seen.push_back(label + ":disabled"); }
    void OnDestroyed() override {
        // Two decimals make the time comparable as text: thirty frames of 1/60 s read as 0.50.
        char at[32];
        std::snprintf(at, sizeof at, "%.2f", Time::Now());
        g_seen.push_back(label + ":destroyed scene=" + Scenes::Active().name + " t=" + at +
                         " prefs=" + std::to_string(Prefs::GetInt("Counter")));
        // Raises the counter for the next witness to end, so the values seen run 0, 1, 2, 3 and
        // show that preferences can be both read and written during the end.
        Prefs::SetInt("Counter", Prefs::GetInt("Counter") + 1);
        // New work while everything ends: an object with registered components, a sequence,
        // a destroy, a delayed call, a tween and a voice.
        SceneObject& late = World::Get().CreateObject("Late " + label);
        late.AddComponent<SpriteRenderer>();
        late.AddComponent<BoxCollider2D>();
        Destroy(late, 5);
        CallLater("Ping", 1);
        Tween::Float(0, 1, 1, Ease::Linear, [](float) {});
        Mixer::Get().Play(Tone(1), 1, true);
        // The results of these two queries are dropped; what matters is that they can still be
        // made while the world is coming down.
        Physics2D::OverlapPoint({0, 0});
        FindActiveByName("Other");
    }

private:
    // Never returns by itself: it suspends once a second until its owner or the world ends it.
    Sequence Forever() {
        for (;;) co_await WaitSeconds(1);
    }
};

}  // namespace

// The first block moves many subsystems away from their defaults and ends its runtime; the rest
// checks those same subsystems in a new one. State added to the engine needs a line in both
// halves, since a default that was never changed proves nothing.
TEST(Runtime, ASecondRuntimeStartsClean) {
    // Declared outside the block so that they outlive the first runtime and can be asked about
    // their targets afterwards.
    Ref<SceneObject> kept, plain;
    {
        SceneFixture first;
        first.WriteContent("notes.txt", "first");
        first.SetScenes({{"A", R"({ "objects": [
            { "id": "cam", "name": "Cam", "components": [ { "type": "Camera", "main": true } ] },
            { "id": "p", "name": "P", "components": [ { "type": "TestProbe", "label": "p" },
                                                      { "type": "SpriteRenderer" },
                                                      { "type": "BoxCollider2D" } ] } ] })"}});
        ASSERT_TRUE(Scenes::LoadNow("A"));
        plain = Ref<SceneObject>(first.Object("P"));
        kept = Ref<SceneObject>(World::Get().CreateObject("Kept"));
        KeepAcrossSceneLoads(*kept);
        TypeRegistry::Get().Add<Witness>("OnlyInTheFirstRun");
        ScriptRunner::RegisterCommand("only-first", {});
        Prefs::SetInt("Counter", 7);
        Time::SetScale(0.5f);
        Screen::SetSize(100, 50);
        Screen::SetSafeArea({1, 2, 3, 4});
        Clock::UseFake(Clock::FakeStart());
        PointerRouter::SetDragThreshold(3);
        Tween::Float(0, 1, 10, Ease::Linear, [](float) {});
        Mixer::Get().Play(Tone(1), 1, true);
        // Never released, so the button is still down when the run ends; the second runtime must
        // see neither the button nor the scripted pointer as pressed.
        first.Press({50, 25});
        first.Step(3);
        Input::QueueMouseMove({10, 10});  // still queued when the run ends
        // Makes sure the first run really left something behind, or the matching checks on the
        // second would pass for nothing.
        ASSERT_TRUE(Input::GetMouseButton(0));
        ASSERT_FALSE(Probe::Calls().empty());
    }
    EXPECT_FALSE(Runtime::Exists());
    EXPECT_FALSE(kept) << "a kept-alive object ends with its runtime";
    EXPECT_FALSE(plain);
    EXPECT_EQ(plain.Get(), nullptr);

    Runtime second;
    // Registers the built-in types and commands, which is why Camera and tap are found below while
    // the names added by the first run are not.
    InstallEngineSystems();
    EXPECT_EQ(World::Get().ObjectCount(), 0u);
    EXPECT_EQ(World::Get().SequenceCount(), 0u);
    EXPECT_EQ(FindActiveByName("Kept"), nullptr);
    EXPECT_EQ(Scenes::Count(), 0);
    EXPECT_FALSE(Scenes::Active().IsValid());
    EXPECT_EQ(Files::DataDir(), "");
    EXPECT_FALSE(Prefs::HasKey("Counter"));
    EXPECT_EQ(Assets::ContentRoot(), "content");
    EXPECT_EQ(Time::Now(), 0);
    EXPECT_EQ(Time::FrameCount(), 0);
    EXPECT_EQ(Time::Scale(), 1);
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::HasQueuedEvents());
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_FALSE(ScriptedPointer::IsDown());
    EXPECT_EQ(TypeRegistry::Get().Find("OnlyInTheFirstRun"), nullptr);
    // The first run's scene used this type, so it was known there; nothing has registered it with
    // the second runtime.
    EXPECT_EQ(TypeRegistry::Get().Find("TestProbe"), nullptr);
    EXPECT_NE(TypeRegistry::Get().Find("Camera"), nullptr);
    EXPECT_EQ(ScriptRunner::FindCommand("only-first"), nullptr);
    EXPECT_NE(ScriptRunner::FindCommand("tap"), nullptr);
    EXPECT_EQ(Screen::Width(), 540);
    EXPECT_EQ(Screen::SafeArea(), (Rect{0, 0, 540, 960}));
    EXPECT_FALSE(Clock::IsFake());
    EXPECT_EQ(PointerRouter::DragThreshold(), 10);
    EXPECT_EQ(PointerRouter::SelectedObject(), nullptr);
    EXPECT_EQ(Tween::Count(), 0u);
    EXPECT_EQ(Mixer::Get().LiveVoiceCount(), 0u);
    EXPECT_EQ(Physics2D::ColliderCount(), 0u);
    EXPECT_TRUE(SpriteRenderer::All().empty());
    EXPECT_TRUE(Camera::All().empty());
    EXPECT_TRUE(Probe::Calls().empty());

    // The frame hooks are this runtime's alone: installed once, a tween advances once a frame.
    InstallEngineSystems();
    float value = 0;
    Tween::Float(0, 1, 1, Ease::Linear, [&](float v) { value = v; });
    // Thirty steps of 1/60 s cover half of a one-second linear tween, giving 0.5. Hooks installed
    // twice would advance it twice a frame, to about 1.
    for (int i = 0; i < 30; ++i) Engine::Get().Step(1.0 / 60);
    EXPECT_NEAR(value, 0.5f, 1e-4f);
}

// Ends a runtime whose world still has sequences, delayed calls, tweens and pending destroys, and
// whose witnesses start more work from OnDestroyed. The proof is in g_seen, which outlives the
// runtime and is read after the block.
TEST(Runtime, EndingWithABusyWorldRunsTheLastCallbacksAgainstLiveSubsystems) {
    g_seen.clear();
    {
        SceneFixture scene;
        TypeRegistry::Get().Add<Witness>("Witness");
        ASSERT_TRUE(scene.Load(R"({ "objects": [
            { "id": "a", "name": "A", "components": [ { "type": "Witness", "label": "a" },
                                                      { "type": "BoxCollider2D" } ] },
            { "id": "child", "name": "Child", "parent": "a",
              "components": [ { "type": "Witness", "label": "child" } ] },
            { "id": "other", "name": "Other", "components": [ { "type": "Witness", "label": "other" },
                                                              { "type": "TestProbe" } ] },
            { "id": "never", "name": "Never", "active": false,
              "components": [ { "type": "Witness", "label": "never" } ] }
        ] })"));
        SceneObject& kept = World::Get().CreateObject("Kept");
        kept.AddComponent<Witness>().label = "kept";
        KeepAcrossSceneLoads(kept);
        scene.Step(30);
        Destroy(scene.Object("Other"), 60);  // pending when the run ends
        // Targets only the component, so a pending component destroy is covered as well as a
        // pending object destroy.
        Destroy(*scene.Object("Child").GetComponent<Witness>(), 60);
        scene.Get<Probe>("Other").StartSequence(scene.Get<Probe>("Other").WaitThenNote(9, "x"));
        // Four created witnesses each run Forever, and the probe's wait makes five.
        ASSERT_GT(World::Get().SequenceCount(), 4u);
        // Drops what the frames logged, so that the checks below see only the calls made by the
        // end of the runtime.
        g_seen.clear();
    }
    EXPECT_FALSE(Runtime::Exists());
    // Every created witness ended, in the scene, at the run's last time, each seeing the
    // preference the one before it wrote; the inactive one was never created.
    std::vector<std::string> destroyed;
    int disabled = 0;
    for (const std::string& s : g_seen) {
        if (s.find(":destroyed") != std::string::npos) destroyed.push_back(s);
        if (s.find(":disabled") != std::string::npos) ++disabled;
        EXPECT_EQ(s.find("never"), std::string::npos) << s;
        EXPECT_EQ(s.find(":ping"), std::string::npos) << "no delayed call runs at the end";
    }
    // These are a, child, other and kept; being kept across scene loads does not spare an object
    // here.
    EXPECT_EQ(disabled, 4);
    ASSERT_EQ(destroyed.size(), 4u);
    for (size_t i = 0; i < destroyed.size(); ++i) {
        // The index is the expected counter: the first witness finds no stored value and reads 0,
        // and each one after it reads one more.
        EXPECT_NE(destroyed[i].find("scene=Test t=0.50 prefs=" + std::to_string(i)),
                  std::string::npos)
            << destroyed[i];
    }
}

namespace {
std::vector<std::string> g_slotEvents;

struct Base {
    Base() { g_slotEvents.push_back("+Base"); }
    ~Base() { g_slotEvents.push_back("-Base"); }
};
// Needs Base while it exists: made after it, so ended before it.
struct Dependent {
    Dependent() {
        // Using Base in the constructor gets it made before this slot is finished, which places it
        // earlier in the order and so later in the ending.
        Runtime::Get<Base>();
        g_slotEvents.push_back("+Dependent");
    }
    ~Dependent() {
        // Must find the same Base still alive; one made anew here would show up as a second +Base
        // in the log.
        Runtime::Get<Base>();
        g_slotEvents.push_back("-Dependent");
    }
};
struct LateHelper {
    ~LateHelper() { g_slotEvents.push_back("-LateHelper"); }
};
// Makes a slot from its destructor; that one is ended too.
struct First {
    ~First() {
        // Nothing has used LateHelper before, so this makes a slot while the slots are already
        // being ended.
        Runtime::Get<LateHelper>();
        g_slotEvents.push_back("-First");
    }
};
// Work still running on a worker when the runtime ends, which posts its result when done.
struct Background {
    WorkerJobs jobs;
    // Waiting in a destructor would come too late: slots end in reverse order, so a queue made
    // after this one would be gone while the job could still post to it.
    void OnRuntimeEnd() {
        jobs.Wait();
        g_slotEvents.push_back("waited");
    }
};
struct Counted {
    static inline std::atomic<int> made{0};
    Counted() {
        ++made;
        // Keeps the constructor busy long enough for the other threads to ask for the slot while
        // it is still being made.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
};
}  // namespace

TEST(Runtime, SlotsAreMadeOnFirstUseAndEndInReverseOrder) {
    g_slotEvents.clear();
    {
        Runtime runtime;
        EXPECT_EQ(&Runtime::Current(), &runtime);
        // Find only looks and makes nothing, so Base stays absent until Dependent's constructor
        // asks for it.
        EXPECT_EQ(Runtime::Find<Base>(), nullptr);
        Runtime::Get<First>();
        Runtime::Get<Dependent>();
        EXPECT_EQ(Runtime::Find<Base>(), &Runtime::Get<Base>());
        EXPECT_EQ(g_slotEvents, (std::vector<std::string>{"+Base", "+Dependent"}));
    }
    // First was made before the others, so it ends after Dependent and Base; the LateHelper its
    // destructor makes is ended last.
    EXPECT_EQ(g_slotEvents, (std::vector<std::string>{"+Base", "+Dependent", "-Dependent", "-Base",
                                                      "-First", "-LateHelper"}));
}

TEST(Runtime, WorkersAreWaitedForBeforeTheQueueTheyPostToEnds) {
    g_slotEvents.clear();
    {
        Runtime runtime;
        Runtime::Get<Background>();
        MainThread::Drain();  // the queue: made after the jobs, so ended before them
        Runtime::Get<Background>().jobs.Run(
            [] {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                // Runs on the worker without a lock; the main thread next touches the list after
                // jobs.Wait has returned.
                g_slotEvents.push_back("worked");
            },
            [] { g_slotEvents.push_back("never: the queue is not drained again"); });
    }
    EXPECT_EQ(g_slotEvents, (std::vector<std::string>{"worked", "waited"}));
}

TEST(Runtime, ThreadsMakingTheSameSlotAtOnceShareOne) {
    Runtime runtime;
    // The count is static and does not end with a runtime, so it is reset for a repeated run of
    // this test.
    Counted::made = 0;
    std::vector<Counted*> seen(4);
    std::vector<std::thread> threads;
    // Each thread writes its own element, and the elements are read only after all the joins, so
    // the vector needs no lock.
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = &Runtime::Get<Counted>(); });
    for (auto& t : threads) t.join();
    EXPECT_EQ(Counted::made, 1);
    for (Counted* c : seen) EXPECT_EQ(c, seen[0]);
}

TEST(RuntimeDeathTest, EngineStateWithoutARuntimeOrWithTwoIsAProgrammingError) {
    // The threadsafe style runs the test program anew for each death check instead of only
    // forking, which matters in a program that has started threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(World::Get(), "no runtime alive");
    // Both runtimes are made in the child process, so the one running the tests is left without
    // any.
    EXPECT_DEATH(
        {
            Runtime first;
            Runtime second;
        },
        "a second runtime");
}
