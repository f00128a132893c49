/*
 * Checks how queued mouse, wheel, axis and touch events are spread over frames. A test queues
 * events through the static Input calls, runs BeginFrame to apply what belongs to the next frame,
 * and then reads the resulting state. Events that don't fit into a frame stay queued in order, so
 * the number of BeginFrame calls between queueing and reading is part of what is tested. The
 * fixture holds a Runtime for the length of each test.
 */
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"

using namespace engine;

namespace {
struct InputFrames : ::testing::Test {
    Runtime runtime;
};
}  // namespace

TEST_F(InputFrames, PressAndReleaseQueuedTogetherGiveSeparateDownAndUpFrames) {
    Input::QueueMouseButton(0, true, {10, 20});
    Input::QueueMouseButton(0, false, {10, 20});
    Input::QueueMouseButton(0, true, {30, 40});
    Input::QueueMouseButton(0, false, {30, 40});

    struct Frame {
        bool down, held, up;
        Vector2 pos;
    };
    // One row per frame. Four button events fill four frames, because a press and the release
    // after it don't share one; the fifth row shows that up lasts a single frame while the
    // position stays at {30, 40}.
    std::vector<Frame> want{{true, true, false, {10, 20}},
                            {false, false, true, {10, 20}},
                            {true, true, false, {30, 40}},
                            {false, false, true, {30, 40}},
                            {false, false, false, {30, 40}}};
    for (size_t i = 0; i < want.size(); ++i) {
        Input::BeginFrame();
        SCOPED_TRACE(i);
        EXPECT_EQ(Input::GetMouseButtonDown(0), want[i].down);
        EXPECT_EQ(Input::GetMouseButton(0), want[i].held);
        EXPECT_EQ(Input::GetMouseButtonUp(0), want[i].up);
        EXPECT_EQ(Input::MousePosition(), want[i].pos);
    }
    EXPECT_FALSE(Input::HasQueuedEvents());
}

TEST_F(InputFrames, AfterAPressOrReleaseThePointerStaysPutForTheFrame) {
    Input::QueueMouseButton(0, true, {0, 0});
    Input::QueueMouseMove({50, 0});  // belongs after the press
    // Joins the move in the second frame: a move ahead of a button event can share its frame,
    // while the press of button 1 behind it has to wait for the third.
    Input::QueueMouseButton(0, false, {50, 0});
    Input::QueueMouseButton(1, true, {50, 0});
    Input::QueueWheel(2);  // no position: applies at once
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::MousePosition(), (Vector2{0, 0}));
    EXPECT_EQ(Input::ScrollDelta(), (Vector2{0, 0}));  // queued behind the move
    Input::BeginFrame();
    EXPECT_EQ(Input::MousePosition(), (Vector2{50, 0}));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(1));
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    EXPECT_EQ(Input::ScrollDelta(), (Vector2{0, 2}));
}

TEST_F(InputFrames, AxesReadMovementWheelAndQueuedAxisForOneFrame) {
    Input::QueueMouseMove({100, 100});
    // Puts the pointer at {100, 100} first, so the movement read below is measured from there: 120
    // - 100 = 20 on x and 90 - 100 = -10 on y, both moves summed into one frame.
    Input::BeginFrame();
    Input::QueueMouseMove({110, 95});
    Input::QueueMouseMove({120, 90});
    Input::QueueWheel(1);
    Input::QueueAxis(0.5f, -0.25f);
    Input::BeginFrame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 20 * Input::kAxisPerPixel + 0.5f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), -10 * Input::kAxisPerPixel - 0.25f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.1f);
    Input::BeginFrame();
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0);
    EXPECT_EQ(Input::GetAxis("Mouse Y"), 0);
    EXPECT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0);
}

// The position jumps to the press at {300, 300} but the axis stays 0, so code that turns or drags
// by the axis doesn't lurch when a press lands far from the last position.
TEST_F(InputFrames, APressElsewhereIsNotPointerMovement) {
    Input::QueueMouseButton(0, true, {300, 300});
    Input::BeginFrame();
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0);
    EXPECT_EQ(Input::MousePosition(), (Vector2{300, 300}));
}

TEST_F(InputFrames, TouchesTrackMovementAndFingerZeroDrivesThePrimaryButton) {
    Input::QueueTouch(0, TouchPhase::Began, {10, 10});
    Input::QueueTouch(1, TouchPhase::Began, {100, 10});
    Input::BeginFrame();
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::MousePosition(), (Vector2{10, 10}));

    Input::QueueTouch(0, TouchPhase::Moved, {5, 10});
    Input::QueueTouch(1, TouchPhase::Moved, {125, 10});
    Input::BeginFrame();
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vector2{-5, 0}));
    EXPECT_EQ(Input::GetTouch(1).deltaPosition, (Vector2{25, 0}));
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Moved);
    EXPECT_TRUE(Input::GetMouseButton(0));
    // Finger 0 alone feeds the mouse axis: its -5 pixels count and finger 1's 25 don't.
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), -5 * Input::kAxisPerPixel);

    Input::BeginFrame();
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(1).deltaPosition, (Vector2{}));

    // A touch that begins and ends between two frames still shows both phases.
    Input::QueueTouch(0, TouchPhase::Ended, {5, 10});
    Input::QueueTouch(2, TouchPhase::Began, {50, 50});
    Input::QueueTouch(2, TouchPhase::Ended, {50, 50});
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(2).phase, TouchPhase::Began);
    Input::BeginFrame();
    ASSERT_EQ(Input::TouchCount(), 2);  // finger 0 gone; 1 held; 2 ending
    // GetTouch takes a position in the list, not a finger id: with finger 0 gone, finger 1 moves
    // to index 0 and finger 2 to index 1.
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 2);
    Input::BeginFrame();
    EXPECT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(5).fingerId, 0);  // out of range: a default touch
}
