// Engine: runs one frame in the fixed order that behaviours rely on.
//   1 input  2 pointer routing  3 first frames, OnFrame  4 sequences and delayed calls
//   5 tweens and animation  6 OnLateFrame  7 due destroys, then a requested scene load
//   8 render
#pragma once
#include <functional>
#include <vector>

namespace engine {

class Backend;

enum class FramePhase { Input, Pointer, Advance, EndOfFrame, Render };

class Engine {
public:
    static Engine& Get();

    void SetBackend(Backend* backend) { m_backend = backend; }
    Backend* GetBackend() const { return m_backend; }

    // Engine subsystems hook into the phases once per runtime (InstallEngineSystems).
    void AddHook(FramePhase phase, std::function<void()> hook);

    void Step(double dt);

private:
    friend class Runtime;
    Engine() = default;
    void Run(FramePhase phase);

    struct Hook {
        FramePhase phase;
        std::function<void()> fn;
    };
    std::vector<Hook> m_hooks;
    Backend* m_backend = nullptr;
};

// Registers every engine component type with the runtime's type registry and installs the
// frame hooks of input, pointer routing, tweens, animation and scene loading, once per
// runtime (a second call does nothing).
void InstallEngineSystems();

}  // namespace engine
