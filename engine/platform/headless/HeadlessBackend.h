// The headless backend: no window, no audio device, nothing drawn. A frame source (the
// input script) feeds Input at the start of each frame; the app steps a fixed dt.
#pragma once
#include <functional>

#include "engine/platform/Backend.h"

namespace engine {

class HeadlessBackend final : public Backend {
public:
    explicit HeadlessBackend(double dt = 1.0 / 60.0) : m_dt(dt) {}

    bool IsHeadless() const override { return true; }
    void PumpEvents() override {
        if (m_frameSource) m_frameSource();
    }
    void Render() override {}
    bool QuitRequested() const override { return m_quit; }
    bool SaveScreenshot(const std::string& path) override;

    double Dt() const { return m_dt; }
    void RequestQuit() { m_quit = true; }
    // Called at the start of every frame, after time advanced, before the input phase.
    void SetFrameSource(std::function<void()> source) { m_frameSource = std::move(source); }

private:
    double m_dt;
    bool m_quit = false;
    std::function<void()> m_frameSource;
};

}  // namespace engine
