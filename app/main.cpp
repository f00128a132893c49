// glimwise: the game in a window, or --headless with a fixed time step and scripted input.
//
//   glimwise [--headless] [--content DIR] [--scene NAME] [--data-dir DIR]
//            [--screen WxH] [--safe-area X,Y,W,H] [--dt SECONDS] [--frames N]
//            [--seed N] [--fake-clock] [--script FILE] [--ads FILE] [--consent FILE]
//            [--trace] [--screenshot FILE]
//
// Headless runs last --frames frames; without --frames, until the script has run its last
// line (or says quit), and with neither 600 frames (ten seconds at the default dt). A window
// runs until it is closed, --frames have passed or the script says quit; a script there
// adds its input to the window's own.
// Saved data goes to --data-dir, else the per-user data directory (the same one a window
// run uses).
// Exit status: 0 on a normal end, 2 on bad arguments, a bad script or content that does
// not load.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/core/Clock.h"
#include "engine/core/Guid.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/platform/DesktopProgram.h"
#include "engine/platform/RunLimits.h"
#include "engine/platform/Screen.h"
#include "engine/platform/headless/HeadlessBackend.h"
#include "engine/platform/headless/ScriptRunner.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/Scenes.h"
#include "engine/sdk/AdProfile.h"
#include "engine/sdk/AdUnitSettings.h"
#include "engine/sdk/AdsStandIn.h"
#include "engine/sdk/ConsentProfile.h"
#include "engine/sdk/ConsentStandIn.h"
#include "engine/sdk/Platform.h"
#include "engine/storage/Assets.h"
#include "engine/storage/Files.h"
#include "game/GameTypes.h"

#ifdef GLIMWISE_HAVE_SDL
#include <chrono>

#include "engine/platform/sdl/SdlBackend.h"
#define GLIMWISE_WINDOW 1
#endif

#ifndef GLIMWISE_DEFAULT_CONTENT
#define GLIMWISE_DEFAULT_CONTENT "content"
#endif

namespace {

using Limits = engine::RunLimits;

constexpr int kExitBad = 2;
constexpr int kDefaultHeadlessFrames = 600;

struct Options {
    bool headless = false;
    std::string content = GLIMWISE_DEFAULT_CONTENT;
    std::string scene;
    std::string dataDir;
    int width = 540, height = 960;
    bool hasSafeArea = false;
    engine::Rect safeArea;
    double dt = 1.0 / 60.0;
    int64_t frames = 0;
    std::optional<uint64_t> seed;
    bool fakeClock = false;
    std::string script;
    std::string ads, consent;
    bool trace = false;
    std::string screenshot;
};

const char* kUsage =
    "usage: glimwise [--headless] [--content DIR] [--scene NAME] [--data-dir DIR]\n"
    "                [--screen WxH] [--safe-area X,Y,W,H] [--dt SECONDS] [--frames N]\n"
    "                [--seed N] [--fake-clock] [--script FILE] [--ads FILE] [--consent FILE]\n"
    "                [--trace] [--screenshot FILE]";

int Fail(const std::string& message) {
    engine::Log::Error(message);
    return kExitBad;
}

// Digits only: no sign, no blanks, nothing beyond the type's range.
template <class Int>
bool ParseWhole(const std::string& s, Int& out) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return !s.empty() && s[0] != '-' && ec == std::errc() && end == s.data() + s.size();
}

// A finite number, the whole text.
bool ParseFinite(const std::string& s, double& out) {
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return !s.empty() && end && *end == '\0' && std::isfinite(out);
}

// "X,Y,W,H": four finite numbers, W and H above 0.
std::optional<engine::Rect> ParseSafeArea(const std::string& s) {
    double v[4];
    size_t from = 0;
    for (int k = 0; k < 4; ++k) {
        size_t comma = k < 3 ? s.find(',', from) : s.size();
        if (comma == std::string::npos || !ParseFinite(s.substr(from, comma - from), v[k]))
            return {};
        from = comma + 1;
    }
    if (v[2] <= 0 || v[3] <= 0) return {};
    return engine::Rect{static_cast<float>(v[0]), static_cast<float>(v[1]),
                        static_cast<float>(v[2]), static_cast<float>(v[3])};
}

// Returns an error message, or empty when the arguments are good.
std::string ParseArgs(int argc, char** argv, Options& o) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string safeAreaText;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) -> bool {
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--fake-clock") {
            o.fakeClock = true;
        } else if (a == "--trace") {
            o.trace = true;
        } else if (a == "--content" || a == "--scene" || a == "--data-dir" || a == "--script" ||
                   a == "--ads" || a == "--consent" || a == "--screenshot" || a == "--screen" ||
                   a == "--safe-area" || a == "--dt" || a == "--frames" || a == "--seed") {
            if (!value(v) || v.empty()) return a + " needs a value";
            if (a == "--content")
                o.content = v;
            else if (a == "--scene")
                o.scene = v;
            else if (a == "--data-dir")
                o.dataDir = v;
            else if (a == "--script")
                o.script = v;
            else if (a == "--ads")
                o.ads = v;
            else if (a == "--consent")
                o.consent = v;
            else if (a == "--screenshot")
                o.screenshot = v;
            else if (a == "--screen") {
                auto size = engine::ParseScreenSize(v);
                if (!size)
                    return "--screen expects WIDTHxHEIGHT in pixels, each from 1 to " +
                           std::to_string(Limits::kMaxScreenSide) + ", got '" + v + "'";
                o.width = size->width;
                o.height = size->height;
            } else if (a == "--safe-area") {
                auto area = ParseSafeArea(v);
                if (!area)
                    return "--safe-area expects X,Y,W,H in pixels (W, H above 0), got '" + v + "'";
                o.hasSafeArea = true;
                o.safeArea = *area;
                safeAreaText = v;
            } else if (a == "--dt") {
                if (!ParseFinite(v, o.dt) || o.dt < Limits::kMinFrameSeconds ||
                    o.dt > Limits::kMaxFrameSeconds)
                    return "--dt expects seconds per frame from 0.0001 to 1, got '" + v + "'";
            } else if (a == "--frames") {
                if (!ParseWhole(v, o.frames) || o.frames > Limits::kMaxFrames)
                    return "--frames expects a frame count from 0 to " +
                           std::to_string(Limits::kMaxFrames) + ", got '" + v + "'";
            } else if (a == "--seed") {
                uint64_t seed = 0;
                if (!ParseWhole(v, seed))
                    return "--seed expects a whole number from 0 to 2^64-1, got '" + v + "'";
                o.seed = seed;
            }
        } else {
            return "unknown argument '" + a + "'";
        }
    }
    // The safe area is a part of the screen, whichever of the two flags came first.
    if (o.hasSafeArea && (o.safeArea.x < 0 || o.safeArea.y < 0 ||
                          o.safeArea.x + o.safeArea.width > static_cast<float>(o.width) ||
                          o.safeArea.y + o.safeArea.height > static_cast<float>(o.height)))
        return "--safe-area '" + safeAreaText + "' is not inside the " + std::to_string(o.width) +
               "x" + std::to_string(o.height) + " screen";
    if (o.headless && !o.screenshot.empty())
        return "--screenshot needs a window; a headless run draws nothing";
    for (const std::string* f : {&o.ads, &o.consent})
        if (!f->empty() && !std::filesystem::is_regular_file(*f))
            return "no such file '" + *f + "'";
    return {};
}

int RunHeadless(const Options& o, engine::ScriptRunner* script) {
    engine::HeadlessBackend backend(o.dt);
    engine::Engine& engine = engine::Engine::Get();
    engine.SetBackend(&backend);
    // A run with the same script loads each scene in the same frame.
    engine::Scenes::SetBackgroundThreads(false);
    if (script) backend.SetFrameSource([&] { script->Frame(); });
    int64_t limit = o.frames > 0 ? o.frames : (script ? -1 : kDefaultHeadlessFrames);
    int status = 0;
    for (int64_t frame = 0; limit < 0 || frame < limit; ++frame) {
        engine.Step(o.dt);
        if (script && script->Failure()) {
            status = Fail(*script->Failure());
            break;
        }
        if (script && script->QuitRequested()) break;
        if (script && o.frames == 0 && script->Finished()) break;
    }
    engine.SetBackend(nullptr);
    return status;
}

#ifdef GLIMWISE_WINDOW
// A window whose frames also take the script's input, after the window's own events.
class ScriptedWindow final : public engine::Backend {
public:
    ScriptedWindow(std::unique_ptr<engine::Backend> window, engine::ScriptRunner* script)
        : m_window(std::move(window)), m_script(script) {}
    bool IsHeadless() const override { return false; }
    void PumpEvents() override {
        m_window->PumpEvents();
        if (m_script) m_script->Frame();
    }
    void Render() override { m_window->Render(); }
    bool QuitRequested() const override {
        return m_window->QuitRequested() ||
               (m_script && (m_script->QuitRequested() || m_script->Failure()));
    }
    bool SaveScreenshot(const std::string& path) override { return m_window->SaveScreenshot(path); }

private:
    std::unique_ptr<engine::Backend> m_window;
    engine::ScriptRunner* m_script;
};

int RunWindow(const Options& o, engine::ScriptRunner* script) {
    engine::SdlOptions sdl;
    sdl.width = o.width;
    sdl.height = o.height;
    sdl.hasSafeArea = o.hasSafeArea;
    sdl.safeArea = o.safeArea;
    std::unique_ptr<engine::Backend> window = engine::CreateSdlBackend(sdl);
    if (!window) return Fail("no window could be opened; try --headless");
    ScriptedWindow backend(std::move(window), script);
    engine::Engine& engine = engine::Engine::Get();
    engine.SetBackend(&backend);
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    for (int64_t frame = 0; !backend.QuitRequested() && (o.frames == 0 || frame < o.frames);
         ++frame) {
        auto now = Clock::now();
        double dt = std::chrono::duration<double>(now - last).count();
        last = now;
        engine.Step(std::min(dt, 0.1));  // a stall must not become one giant step
    }
    int status = 0;
    if (script && script->Failure()) status = Fail(*script->Failure());
    if (!o.screenshot.empty() && !backend.SaveScreenshot(o.screenshot))
        status = Fail("the screenshot '" + o.screenshot + "' could not be written");
    engine.SetBackend(nullptr);
    return status;
}
#endif

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (std::string err = ParseArgs(argc, argv, o); !err.empty()) {
        std::fprintf(stderr, "%s\n", kUsage);
        return Fail(err);
    }
#if !defined(GLIMWISE_WINDOW) && defined(GLIMWISE_WINDOW_PROGRAM)
    // This program is headless only; a window is the window program's run.
    if (!o.headless)
        return Fail("no window could be opened: " +
                    engine::RunSiblingProgram(GLIMWISE_WINDOW_PROGRAM, argv));
#elif !defined(GLIMWISE_WINDOW)
    if (!o.headless) return Fail("this build has no window; run with --headless");
#endif
    engine::Log::SetTraceEnabled(o.trace);
    // All engine state; it ends after the backend, objects first, on every way out.
    engine::Runtime runtime;
    if (o.seed) {
        engine::Random::Seed(*o.seed);
        engine::Guid::Seed(*o.seed);
    }
    if (o.fakeClock) engine::Clock::UseFake(engine::Clock::FakeStart());
    engine::Screen::SetSize(o.width, o.height);
    if (o.hasSafeArea) engine::Screen::SetSafeArea(o.safeArea);

    std::error_code ec;
    if (!std::filesystem::is_directory(o.content, ec))
        return Fail("content folder '" + o.content + "' does not exist");
    engine::Assets::SetContentRoot(o.content);

    std::string dataDir = o.dataDir;
#ifdef GLIMWISE_WINDOW
    if (dataDir.empty()) dataDir = engine::SdlPrefPath();
#elif defined(GLIMWISE_WINDOW_PROGRAM)
    if (dataDir.empty()) dataDir = engine::DesktopPrefPath("Glimwise", "Glimwise");  // the same
#endif
    if (dataDir.empty()) dataDir = engine::Files::DefaultDataDir();
    engine::Files::SetDataDir(dataDir);
    engine::Files::RemoveStaleTemporaries(dataDir);  // what a killed run left behind

    engine::InstallEngineSystems();
    game::RegisterGameTypes(engine::TypeRegistry::Get());
    // The platform SDKs' stand-ins: in a window the player answers adverts and the consent
    // form; headless, the profiles' viewer and the script do.
    engine::AdProfile adProfile;
    if (!o.ads.empty()) {
        auto loaded = engine::AdProfile::Load(o.ads);
        if (!loaded) return Fail(loaded.ErrorText());
        adProfile = loaded.Value();
    }
    engine::ConsentProfile consentProfile;
    if (!o.consent.empty()) {
        auto loaded = engine::ConsentProfile::Load(o.consent);
        if (!loaded) return Fail(loaded.ErrorText());
        consentProfile = loaded.Value();
    }
    engine::Ads::Install(std::make_unique<engine::AdsStandIn>(adProfile, !o.headless));
    engine::Consent::Install(std::make_unique<engine::ConsentStandIn>(consentProfile, !o.headless));
    if (const std::string settings =
            engine::Files::Join(o.content, engine::AdUnitSettings::kFileName);
        engine::Files::Exists(settings)) {
        auto ids = engine::AdUnitSettings::Load(settings);
        if (!ids) return Fail(ids.ErrorText());
        engine::Ads::SetUnitIds(ids.Value());
    }

    // The script is checked whole before anything runs.
    std::unique_ptr<engine::ScriptRunner> script;
    if (!o.script.empty()) {
        auto loaded = engine::ScriptRunner::Load(o.script);
        if (!loaded) return Fail(loaded.ErrorText());
        script = std::move(loaded.Value());
    }

    if (auto list = engine::Scenes::LoadSceneList(); !list) return Fail(list.ErrorText());
    // Content without build settings runs with its links closed; a broken file stops the run.
    const std::string buildSettings =
        engine::Files::Join(o.content, engine::BuildSettings::kFileName);
    if (engine::Files::Exists(buildSettings))
        if (auto settings = engine::Platform::LoadBuildSettings(buildSettings); !settings)
            return Fail(settings.ErrorText());
    if (engine::Scenes::Count() == 0) return Fail("scenes.json lists no scene");
    std::string first = o.scene.empty() ? engine::Scenes::SceneList().front() : o.scene;
    if (auto loaded = engine::Scenes::LoadNow(first); !loaded)
        return Fail("scene '" + first + "' did not load: " + loaded.ErrorText());

#ifdef GLIMWISE_WINDOW
    int status = o.headless ? RunHeadless(o, script.get()) : RunWindow(o, script.get());
#else
    int status = RunHeadless(o, script.get());
#endif
    return status;
}
