// WorkerJobs: work run off the main thread whose result comes back through the main-thread
// queue. Builds without threads (the browser build) run the work from that queue instead,
// on the main thread at the start of the next frame; so does a job set with
// SetUseThreads(false), which is how deterministic runs and tests take that path.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define GLIMWISE_WORKER_THREADS 0
#else
#define GLIMWISE_WORKER_THREADS 1
#endif

namespace engine {

class WorkerJobs {
public:
    static constexpr bool kThreadsAvailable = GLIMWISE_WORKER_THREADS;

    WorkerJobs();
    ~WorkerJobs();  // waits for work still running; its `done` stays queued
    WorkerJobs(const WorkerJobs&) = delete;
    WorkerJobs& operator=(const WorkerJobs&) = delete;

    // Ignored where threads are not available.
    void SetUseThreads(bool use);
    bool UsesThreads() const { return m_useThreads; }

    // Runs `work` on a worker thread, then `done` on the main thread from MainThread's
    // queue. `work` may touch only what it owns: nothing the main thread uses meanwhile.
    void Run(std::function<void()> work, std::function<void()> done);
    // Blocks until all work started so far has finished and queued its `done`.
    void Wait();

private:
    struct Worker;
    void JoinFinished();

    std::vector<std::unique_ptr<Worker>> m_workers;
    bool m_useThreads = kThreadsAvailable;
};

}  // namespace engine
