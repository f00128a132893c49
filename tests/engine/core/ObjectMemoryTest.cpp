// Scene objects and components live in the runtime's object memory: a scene's blocks all go
// back when it is cleared, and one still held when the runtime ends stays usable.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/core/ObjectMemory.h"
#include "engine/core/Runtime.h"
#include "engine/core/World.h"
#include "engine/platform/PageMemory.h"
#include "support/Probe.h"
#include "support/SceneFixture.h"

using namespace engine;

TEST(ObjectMemory, AClearedSceneGivesBackEveryBlockAndTheNextReusesThem) {
    if (!ObjectMemory::IsPooled()) GTEST_SKIP() << "sanitizer build: objects come from the heap";
    SceneFixture scene(R"({ "objects": [
        { "id": "a", "name": "A", "components": [ { "type": "TestProbe" } ] },
        { "id": "b", "name": "B", "parent": "a", "components": [ { "type": "BoxCollider2D" } ] }
    ] })");
    scene.Step();
    size_t scene1 = ObjectMemory::BlocksInUse();
    SceneObject& extra = World::Get().CreateObject("Extra");
    extra.AddComponent<Probe>();
    // The object, its transform and the probe, each with its life token in its block, and its
    // list of components.
    EXPECT_EQ(ObjectMemory::BlocksInUse(), scene1 + 4);
    World::Get().Clear();
    EXPECT_EQ(ObjectMemory::BlocksInUse(), 0u);
    ASSERT_TRUE(scene.Load(R"({ "objects": [ { "id": "n", "name": "Next" } ] })", "Next"));
    EXPECT_EQ(ObjectMemory::BlocksInUse(), 3u);  // an object, its transform, its list
}

// A scene torn down in creation order leaves its blocks to the next in that order, so the next
// scene lies in memory front to back again.
TEST(ObjectMemory, FreedBlocksAreReusedInTheOrderTheyWereFreed) {
    if (!ObjectMemory::IsPooled()) GTEST_SKIP() << "sanitizer build: objects come from the heap";
    Runtime runtime;
    void* made[4];
    for (auto& block : made) block = ObjectMemory::Allocate(40);
    for (void* block : made) ObjectMemory::Release(block);
    for (void* block : made) EXPECT_EQ(ObjectMemory::Allocate(40), block);
    void* other = ObjectMemory::Allocate(200);  // another size: a new block, not one of these
    for (void* block : made) EXPECT_NE(other, block);
    for (void* block : made) ObjectMemory::Release(block);
    ObjectMemory::Release(other);
    EXPECT_EQ(ObjectMemory::BlocksInUse(), 0u);
}

// A big scene outgrows the heap slabs into runs from the platform's large pages: every block
// there is whole, finds its way back when released, and is given out again; the runs go back
// with the runtime.
namespace {
int g_runsOut = 0;
}  // namespace

TEST(ObjectMemory, BlocksBeyondTheFirstSlabsComeFromLargeRunsAndGoBack) {
    if (!ObjectMemory::IsPooled()) GTEST_SKIP() << "sanitizer build: objects come from the heap";
    ObjectMemory::SetRunSource({[](size_t bytes) {
                                    ++g_runsOut;
                                    return PageMemory::Reserve(bytes);
                                },
                                [](void* run, size_t bytes) {
                                    --g_runsOut;
                                    PageMemory::Release(run, bytes);
                                }});
    auto runtime = std::make_unique<Runtime>();
    constexpr size_t kSize = 480;
    std::vector<unsigned char*> made(12000);  // about 6 MB: past four 256 KB slabs and a run
    for (size_t i = 0; i < made.size(); ++i) {
        made[i] = static_cast<unsigned char*>(ObjectMemory::Allocate(kSize));
        std::memset(made[i], static_cast<int>(i % 251), kSize);
    }
    EXPECT_EQ(ObjectMemory::BlocksInUse(), made.size());
    for (size_t i = 0; i < made.size(); i += 997)
        for (size_t b = 0; b < kSize; b += 97) ASSERT_EQ(made[i][b], i % 251) << i;
    for (auto* block : made) ObjectMemory::Release(block);
    EXPECT_EQ(ObjectMemory::BlocksInUse(), 0u);
    for (auto* block : made) ASSERT_EQ(ObjectMemory::Allocate(kSize), block);
    EXPECT_EQ(g_runsOut, 3);  // 6 MB past the first 1 MB
    for (auto* block : made) ObjectMemory::Release(block);
    runtime.reset();
    EXPECT_EQ(g_runsOut, 0);
    ObjectMemory::SetRunSource({&PageMemory::Reserve, &PageMemory::Release});
}

// A token lives in the front of its object's block: a Ref that outlives the object keeps the
// block, reads its target as gone, and gives the block back when it goes. An object not made
// with new has a token of its own.
TEST(ObjectMemory, ARefPastItsObjectKeepsTheBlockUntilItGoes) {
    if (!ObjectMemory::IsPooled()) GTEST_SKIP() << "sanitizer build: objects come from the heap";
    SceneFixture scene(R"({ "objects": [ { "id": "a", "name": "A" } ] })");
    size_t before = ObjectMemory::BlocksInUse();
    auto* probe = new Probe();
    EXPECT_EQ(ObjectMemory::BlocksInUse(), before + 1);
    Ref<Probe> ref(probe);
    Ref<Probe> copy = ref;
    delete probe;
    EXPECT_FALSE(ref);
    EXPECT_FALSE(copy);
    EXPECT_EQ(ObjectMemory::BlocksInUse(), before + 1);
    ref.Reset();
    EXPECT_EQ(ObjectMemory::BlocksInUse(), before + 1);
    copy.Reset();
    EXPECT_EQ(ObjectMemory::BlocksInUse(), before);
    {
        Probe onStack;
        Ref<Probe> held(onStack);
        EXPECT_TRUE(held);
        EXPECT_EQ(ObjectMemory::BlocksInUse(), before + 1);  // its own token
        Ref<Probe> outliving;
        {
            Probe inner;
            outliving = Ref<Probe>(inner);
        }
        EXPECT_FALSE(outliving);
    }
    EXPECT_EQ(ObjectMemory::BlocksInUse(), before);
}

TEST(ObjectMemory, AComponentHeldPastTheRuntimeStaysUsableUntilItIsFreed) {
    std::unique_ptr<Probe> held;
    {
        Runtime runtime;
        held = std::make_unique<Probe>();
        held->label = "held";
        auto* other = new Probe();  // freed before the end: its block is reused
        delete other;
    }
    EXPECT_EQ(held->label, "held");
    held.reset();  // the last block out takes the runtime's slabs with it
    EXPECT_FALSE(Runtime::Exists());
}
