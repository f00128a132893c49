#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/core/MainThread.h"
#include "engine/core/Runtime.h"
#include "engine/core/WorkerJobs.h"

using namespace engine;

namespace {
class WorkerJobsTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        if (GetParam() && !WorkerJobs::kThreadsAvailable) GTEST_SKIP() << "no threads";
    }
    Runtime runtime;  // its main-thread queue
};
INSTANTIATE_TEST_SUITE_P(Jobs, WorkerJobsTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "worker" : "mainThread"; });
}  // namespace

// The work runs where it should; its result reaches the main thread only through the queue.
TEST_P(WorkerJobsTest, DoneRunsOnTheMainThreadFromTheQueue) {
    WorkerJobs jobs;
    jobs.SetUseThreads(GetParam());
    const auto mainId = std::this_thread::get_id();
    std::thread::id workId;
    int result = 0;
    bool done = false;
    jobs.Run(
        [&] {
            workId = std::this_thread::get_id();
            result = 42;
        },
        [&] {
            EXPECT_EQ(std::this_thread::get_id(), mainId);
            EXPECT_EQ(result, 42);
            done = true;
        });
    jobs.Wait();
    EXPECT_FALSE(done);  // not before the queue is drained
    MainThread::Drain();
    EXPECT_TRUE(done);
    EXPECT_EQ(workId != mainId, GetParam());
}

// Work that throws still reports back; work still running when the jobs go is waited for.
TEST_P(WorkerJobsTest, AThrowingJobStillFinishesAndTeardownWaits) {
    std::atomic<bool> slowFinished{false};
    int dones = 0;
    {
        WorkerJobs jobs;
        jobs.SetUseThreads(GetParam());
        jobs.Run([] { throw std::runtime_error("broken"); }, [&] { ++dones; });
        jobs.Run(
            [&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                slowFinished = true;
            },
            [&] { ++dones; });
    }
    EXPECT_EQ(slowFinished.load(), GetParam());  // the main-thread path has not run it yet
    MainThread::Drain();
    EXPECT_TRUE(slowFinished);
    EXPECT_EQ(dones, 2);
}
