// Scheduler: the world's timed sequences and delayed calls by method name.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"

namespace engine {

class Behaviour;

class Scheduler {
public:
    // Whether something due at `due` is due at `now`. Game time is a sum of frame lengths and
    // delays are floats (0.1f is a bit over 0.1): a wait of exactly the frames it spans must
    // not come out a frame late.
    static bool Reached(double now, double due);

    // Runs the sequence at once up to its first wait; refused (warning) on an inactive owner.
    SequenceHandle Start(Behaviour& owner, Sequence sequence);
    void Stop(SequenceHandle handle);
    void StopAll(const Behaviour& owner);
    // Marks the owner's sequences stopped; the next sweep frees them.
    void Cancel(const Behaviour& owner);
    // Frees finished and stopped sequences, unless a resume is under way; a no-op when none
    // has finished or been stopped since the last sweep, so a scene teardown may call it per
    // object.
    void Sweep();
    // Also those whose owner was freed without being cancelled first.
    void SweepOrphans();
    size_t Count() const;  // running sequences

    void CallLater(Behaviour& owner, std::string method, float delay);
    void CancelCallLater(const Behaviour& owner, std::string_view method);

    // Due delayed calls, then due sequences: timed waits first, then next-frame waits and
    // polled conditions, each in start order. Sequences started meanwhile wait a frame.
    void Resume();
    void Clear();  // drops every sequence and delayed call

private:
    struct LaterCall {
        Ref<Behaviour> owner;
        std::string method;
        double due;
    };

    void RunDueCalls();

    std::vector<std::unique_ptr<SequenceState>> m_sequences;  // start order
    std::vector<LaterCall> m_laterCalls;
    uint64_t m_nextSequenceId = 0;
    int m_resumeDepth = 0;
    bool m_sweepDue = false;  // some sequence may have finished or been stopped
};

}  // namespace engine
