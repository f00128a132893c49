// The drag lab played headless: its three pieces found by dragging only, and the glasses by
// tapping them and then the cat, judged by the trace.
#include <gtest/gtest.h>

#include <string>

#include "support/GlimwiseRun.h"

namespace {

using testsupport::GlimwiseRun;
using testsupport::Quote;
using testsupport::RunGlimwise;

// Screen points at 1080 x 1920 (origin bottom left): the regions' centres.
constexpr const char* kBasket = "820 1080";
// The points are strings holding "x y" because they are pasted straight into script lines: the
// cat's serves as the end of a drag in one test and as the place of a tap in the other.
constexpr const char* kCat = "560 700";

class DragLabRun : public testsupport::RunFolderTest {
protected:
    GlimwiseRun Play(const std::string& script) {
        // The fixed seed and the fake clock make a run repeatable, so the tests can compare trace
        // times with sums of the script's own steps.
        return RunGlimwise("--headless --scene DragLab " + DataArg() +
                           " --fake-clock --seed 7 --trace --screen 1080x1920 --script " +
                           Quote(Write("lab.script", script)));
    }
};

TEST_F(DragLabRun, DraggingAloneFindsEveryPieceAndNeverMovesTheCamera) {
    // A time with "+" counts from the line before it. The apple is dragged at 0.5, the key is
    // pressed at 1.0, moved at 1.05, 1.10 and 1.15, and let go at 1.65.
    GlimwiseRun run = Play(std::string("0.5 drag-object Apple ") + kBasket +
                           "\n"
                           "# the key: held over the parcel, found before it is let go\n"
                           "+0.5 down 220 1100\n"
                           "+0.05 move 240 1200\n"
                           "+0.05 move 260 1300\n"
                           "+0.05 move 280 1420\n"
                           "+0.5 up 280 1420\n"
                           "+0.5 drag-object Glasses " +
                           kCat + "\n+3 quit\n");
    ASSERT_EQ(run.status, 0) << run.output;
    auto rights = run.Events("fx", "right ");
    // Pieces are found in script order, so rights[1] below is the key. The count must be asserted
    // first or that index could run past the end.
    ASSERT_EQ(rights.size(), 3u) << run.output;
    auto keyHidden = run.Events("active", "Key false");
    ASSERT_EQ(keyHidden.size(), 1u);
    EXPECT_LT(rights[1].t, keyHidden[0].t) << "found while still over the parcel";
    EXPECT_NEAR(keyHidden[0].t, 1.65, 0.02) << "hidden at the release";
    // The key is left out here because its single hide event was already counted above.
    for (const char* piece : {"Apple", "Glasses"})
        EXPECT_EQ(run.Events("active", std::string(piece) + " false").size(), 1u) << piece;
    EXPECT_EQ(run.Events("active", "StageClearPanel true").size(), 1u);
    EXPECT_EQ(run.Events("camera").size(), 1u) << "only the first frame's view: no drag panned";
}

TEST_F(DragLabRun, TheGlassesAreFoundByTappingThemAndThenTheCat) {
    // By the script's steps the glasses are picked up at 0.5, put down at 1.0, picked up again at
    // 1.5, and the cat is tapped at 2.0.
    GlimwiseRun run = Play(
        "0.5 tap-object Glasses\n"
        "# a tap on the picture elsewhere puts them down, unfound\n"
        "+0.5 tap 600 1700\n"
        "+0.5 tap-object Glasses\n"
        "+0.5 tap " +
        std::string(kCat) + "\n+1 quit\n");
    ASSERT_EQ(run.status, 0) << run.output;
    auto clicks = run.Events("fx", "click ");
    auto closes = run.Events("fx", "close ");
    auto rights = run.Events("fx", "right ");
    ASSERT_EQ(clicks.size(), 2u) << run.output;
    ASSERT_EQ(closes.size(), 1u) << run.output;
    ASSERT_EQ(rights.size(), 1u) << run.output;
    // The order click, close, click, right proves that the first pick-up was undone and that the
    // find came from the second.
    EXPECT_LT(clicks[0].t, closes[0].t);
    EXPECT_LT(closes[0].t, clicks[1].t);
    EXPECT_GT(rights[0].t, clicks[1].t);
    EXPECT_NEAR(rights[0].t, 2.0, 0.05) << "the tap on the cat";
    EXPECT_EQ(run.Events("active", "Glasses false").size(), 1u);
    EXPECT_EQ(run.Events("camera").size(), 1u);
}

}  // namespace
