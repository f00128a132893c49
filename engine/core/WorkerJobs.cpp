#include "engine/core/WorkerJobs.h"

#include <algorithm>
#include <system_error>

#include "engine/core/MainThread.h"

#if GLIMWISE_WORKER_THREADS
#include <atomic>
#include <thread>
#endif

namespace engine {

namespace {
// An exception escaping `work` would end a worker thread's program, or a frame's queue
// drain; `done` learns of the failure from what `work` left behind instead.
void RunCaught(const std::function<void()>& work) {
    try {
        work();
    } catch (...) {
    }
}

void RunOnMainThreadLater(std::function<void()> work, std::function<void()> done) {
    MainThread::Post([work = std::move(work), done = std::move(done)] {
        RunCaught(work);
        done();
    });
}
}  // namespace

#if GLIMWISE_WORKER_THREADS
struct WorkerJobs::Worker {
    std::thread thread;
    std::atomic<bool> finished{false};
};
#else
struct WorkerJobs::Worker {};
#endif

WorkerJobs::WorkerJobs() = default;

WorkerJobs::~WorkerJobs() {
    Wait();
}

void WorkerJobs::SetUseThreads(bool use) {
    m_useThreads = use && kThreadsAvailable;
}

void WorkerJobs::Run(std::function<void()> work, std::function<void()> done) {
#if GLIMWISE_WORKER_THREADS
    if (m_useThreads) {
        JoinFinished();
        auto worker = std::make_unique<Worker>();
        Worker* self = worker.get();  // joined before it is freed
        try {
            // Copies: when no thread can be started the main thread still needs both.
            worker->thread = std::thread([work, done, self]() mutable {
                RunCaught(work);
                MainThread::Post(std::move(done));
                self->finished = true;
            });
            m_workers.push_back(std::move(worker));
            return;
        } catch (const std::system_error&) {
            // No thread to be had: the main thread does the work, a frame late.
        }
    }
#endif
    RunOnMainThreadLater(std::move(work), std::move(done));
}

void WorkerJobs::Wait() {
#if GLIMWISE_WORKER_THREADS
    for (auto& w : m_workers)
        if (w->thread.joinable()) w->thread.join();
#endif
    m_workers.clear();
}

void WorkerJobs::JoinFinished() {
#if GLIMWISE_WORKER_THREADS
    std::erase_if(m_workers, [](std::unique_ptr<Worker>& w) {
        if (!w->finished) return false;
        w->thread.join();
        return true;
    });
#endif
}

}  // namespace engine
