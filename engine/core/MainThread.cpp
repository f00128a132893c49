/*
 * Queues work under a mutex in the runtime and runs it in posting order when drained.
 */
#include "engine/core/MainThread.h"

#include <mutex>
#include <vector>

#include "engine/core/Runtime.h"

namespace engine {

namespace {
struct Queue {
    std::mutex mutex;
    std::vector<std::function<void()>> work;
};

Queue& Q() {
    return Runtime::Get<Queue>();
}
}  // namespace

void MainThread::Post(std::function<void()> work) {
    Queue& q = Q();
    std::lock_guard lock(q.mutex);
    q.work.push_back(std::move(work));
}

void MainThread::Drain() {
    Queue& q = Q();
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(q.mutex);
        batch.swap(q.work);
    }
    // Run with the lock released, so work may itself Post; that waits for the next Drain.
    for (auto& work : batch) work();
}

}  // namespace engine
