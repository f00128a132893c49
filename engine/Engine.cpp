/*
 * Runs a frame as a fixed sequence: the clock and queued main-thread work, backend events, then
 * the hooks of each phase between the world's own passes, and drawing last. Without a backend the
 * same sequence runs, minus events and drawing.
 */
#include "engine/Engine.h"

#include "engine/core/MainThread.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/Backend.h"

namespace engine {

Engine& Engine::Get() {
    return Runtime::Get<Engine>();
}

void Engine::AddHook(FramePhase phase, std::function<void()> hook) {
    m_hooks.push_back({phase, std::move(hook)});
}

void Engine::Run(FramePhase phase) {
    // Hooks of one phase run in the order added. A hook must not add another, which could
    // reallocate the vector under this loop.
    for (auto& h : m_hooks)
        if (h.phase == phase) h.fn();
}

void Engine::Step(double dt) {
    World& world = World::Get();
    Time::Advance(dt);
    MainThread::Drain();
    if (m_backend) m_backend->PumpEvents();
    Run(FramePhase::Input);
    Run(FramePhase::Pointer);
    world.RunFirstFrames();
    world.RunFrame();
    world.ResumeSequences();
    Run(FramePhase::Advance);
    world.RunLateFrame();
    world.RunDueDestroys();
    Run(FramePhase::EndOfFrame);
    Run(FramePhase::Render);
    if (m_backend) m_backend->Render();
}

}  // namespace engine
