// A timed sequence whose step throws stops, together with every sequence waiting on it.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/World.h"
#include "support/Probe.h"
#include "support/SceneFixture.h"

using namespace engine;

using Calls = std::vector<std::string>;

namespace {
// Starts a chain of sequences that await one another, lets the innermost throw, and checks what
// the world does with the rest. Six combinations run: depths 0, 1 and 3, with the throw coming at
// once or a frame later. An unrelated sequence on the same probe must still finish.
constexpr const char* kThrown = "a timed sequence threw an exception; it is stopped";

// Awaits itself `depth` levels down; the innermost throws, at once or after a frame.
Sequence Nested(Probe& p, int depth, bool waitFirst) {
    if (depth == 0) {
        // Waiting moves the throw out of StartSequence and into a later Step.
        if (waitFirst) co_await NextFrame();
        throw std::runtime_error("step failed");
    }
    co_await Nested(p, depth - 1, waitFirst);
    p.Note("level " + std::to_string(depth) + " carried on");
}
}  // namespace

TEST(SequenceError, AThrowStopsTheWholeChainOfAwaitingSequencesAndIsLoggedOnce) {
    for (int depth : {0, 1, 3}) {
        for (bool waitFirst : {false, true}) {
            SCOPED_TRACE("depth " + std::to_string(depth) +
                         (waitFirst ? ", after a frame" : ", at once"));
            SceneFixture scene(R"({ "objects": [
                { "id": "a", "name": "A", "components": [ { "type": "TestProbe", "label": "a" } ] }
            ] })");
            scene.SetDt(0.25);
            Probe& a = scene.Get<Probe>("A");
            Probe::Calls().clear();
            // Due in the second of the three frames, after either kind of throw.
            a.StartSequence(a.WaitThenNote(0.5f, "sibling done"));
            a.StartSequence(Nested(a, depth, waitFirst));
            scene.Step(3);
            // A resumed outer level would add a "carried on" note here.
            EXPECT_EQ(Probe::CallsOf("a"), (Calls{"a:first", "a:sibling done"}));
            EXPECT_EQ(scene.Log().Count(LogLevel::Error, kThrown), 1);
            EXPECT_EQ(World::Get().SequenceCount(), 0u);
        }
    }
}
