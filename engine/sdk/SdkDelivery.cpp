/*
 * Holds work back until its time on the unscaled clock, then posts it to the main-thread queue.
 * After stores the work, or posts it directly when there is no delay, and a regular call to
 * Advance moves on what has come due.
 */
#include "engine/sdk/SdkDelivery.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/core/MainThread.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
struct Pending {
    double due;
    uint64_t order;
    std::function<void()> work;
};
struct State {
    std::vector<Pending> pending;
    uint64_t next = 0;
};
State& S() {
    return Runtime::Get<State>();
}
}  // namespace

void SdkDelivery::After(double seconds, std::function<void()> work) {
    // Written as a negated test so that NaN takes this path too, along with zero and negative
    // delays.
    if (!(seconds > 0)) {
        MainThread::Post(std::move(work));  // the start of the next frame
        return;
    }
    State& s = S();
    s.pending.push_back({Time::UnscaledNow() + seconds, s.next++, std::move(work)});
}

void SdkDelivery::Advance() {
    State& s = S();
    const double now = Time::UnscaledNow();
    std::vector<Pending> due;
    for (auto it = s.pending.begin(); it != s.pending.end();) {
        if (it->due <= now) {
            due.push_back(std::move(*it));
            it = s.pending.erase(it);
        } else {
            ++it;
        }
    }
    // `order` settles equal times: of two items due at 5.0 with orders 3 and 4, 3 is posted first.
    std::stable_sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) {
        return a.due < b.due || (a.due == b.due && a.order < b.order);
    });
    for (auto& p : due) MainThread::Post(std::move(p.work));
}

bool SdkDelivery::HasPending() {
    return !S().pending.empty();
}

}  // namespace engine
