/*
 * Steps one behaviour through frames by hand, deactivates its object and compares the logged
 * calls, in order, with a fixed list. The log outlives each test, so the fixture empties it first.
 */
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

using namespace engine;

namespace {
std::vector<std::string> g_calls;

class Probe : public Behaviour {
public:
    std::string tag;
    void OnCreated() override { g_calls.push_back(tag + ":created"); }
    void OnEnabled() override { g_calls.push_back(tag + ":enabled"); }
    void OnFirstFrame() override { g_calls.push_back(tag + ":first"); }
    void OnFrame() override { g_calls.push_back(tag + ":frame"); }
    void OnDisabled() override { g_calls.push_back(tag + ":disabled"); }
    void OnDestroyed() override { g_calls.push_back(tag + ":destroyed"); }

    Sequence Wait(float s) {
        g_calls.push_back(tag + ":seq-start");
        co_await WaitSeconds(s);
        g_calls.push_back(tag + ":seq-end");
    }
};

struct Lifecycle : ::testing::Test {
    void SetUp() override { g_calls.clear(); }
    Runtime runtime;
};
}  // namespace

TEST_F(Lifecycle, OrderOfCallsAndSequenceCancelOnDeactivate) {
    SceneObject& o = World::Get().CreateObject("a");
    auto& p = o.AddComponent<Probe>();
    p.tag = "a";
    // The tag is set only after AddComponent returns, so whatever was logged until now is dropped.
    g_calls.clear();
    p.StartSequence(p.Wait(0.05f));
    Engine::Get().Step(0.02);
    Engine::Get().Step(0.02);
    // Two steps make 0.04 s, short of the 0.05 s wait; the third would pass it, so a missing
    // seq-end shows the cancel.
    o.SetActive(false);
    Engine::Get().Step(0.02);
    std::vector<std::string> want{"a:seq-start", "a:first", "a:frame", "a:frame", "a:disabled"};
    EXPECT_EQ(g_calls, want);
    EXPECT_EQ(World::Get().SequenceCount(), 0u);
}
