// The desktop player end to end: the demo scene in a real window on a virtual X server,
// a scripted button press, and the screenshot checked for what must be visible.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/Screenshot.h"

namespace fs = std::filesystem;

namespace {

using Image = testsupport::Screenshot;

bool ReadPng(const std::string& path, Image& out, std::string& error) {
    return Image::Read(path, out, error);
}

// A box in top-left pixel coordinates of a 540x960 frame.
struct Region {
    const char* what;
    int x, y, w, h;
};

struct RegionStats {
    size_t colours = 0;
    double luminanceSpread = 0;  // max - min
};

RegionStats Measure(const Image& img, const Region& r) {
    std::set<int> colours;
    double lo = 1e9, hi = -1e9;
    for (int y = r.y; y < r.y + r.h && y < img.height; ++y)
        for (int x = r.x; x < r.x + r.w && x < img.width; ++x) {
            auto p = img.At(x, y);
            colours.insert((p.r << 16) | (p.g << 8) | p.b);
            double l = 0.299 * p.r + 0.587 * p.g + 0.114 * p.b;
            lo = std::min(lo, l);
            hi = std::max(hi, l);
        }
    return {colours.size(), hi - lo};
}

bool Have(const char* tool) {
    return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

struct RunResult {
    int exitCode = -1;
    std::string output;
};

// Runs argv with the environment additions, capturing stdout and stderr; killed after a minute.
RunResult RunProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
    RunResult result;
    int pipefd[2];
    if (pipe(pipefd) != 0) return result;
    pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        dup2(pipefd[1], 1);
        dup2(pipefd[1], 2);
        close(pipefd[0]);
        close(pipefd[1]);
        for (auto& e : env) putenv(const_cast<char*>(e.c_str()));
        std::vector<char*> args;
        for (auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    close(pipefd[1]);
    std::thread reader([&] {
        char buf[4096];
        ssize_t n;
        while ((n = read(pipefd[0], buf, sizeof buf)) > 0) result.output.append(buf, n);
    });
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(-pid, SIGKILL);
            waitpid(pid, &status, 0);
            result.output += "\n(killed after 60 s)";
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    reader.join();
    close(pipefd[0]);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// Where the demo scene puts things (content/scenes/Demo.json), in a 540x960 frame.
void ExpectDemoDrawn(const Image& img) {
    ASSERT_EQ(img.width, 540);
    ASSERT_EQ(img.height, 960);
    EXPECT_GT(Measure(img, {"whole frame", 0, 0, 540, 960}).colours, 2000u);
    const Region regions[] = {
        {"picture", 40, 250, 460, 400},      {"English label", 20, 14, 500, 44},
        {"Japanese label", 20, 62, 500, 40}, {"button", 24, 744, 212, 56},
        {"list", 280, 740, 230, 200},
    };
    for (const Region& r : regions) {
        SCOPED_TRACE(r.what);
        RegionStats s = Measure(img, r);
        EXPECT_GT(s.colours, 20u);
        EXPECT_GT(s.luminanceSpread, 80.0);
    }
}

class WindowRun : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        if (!Have("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
        std::string name = GetParam();
        dir = fs::temp_directory_path() /
              ("glimwise_window_" + std::to_string(getpid()) + "_" + name);
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
    }
    void TearDown() override {
        if (!dir.empty() && !HasFailure()) fs::remove_all(dir);
    }

    std::vector<std::string> Env() const {
        std::vector<std::string> env = {"SDL_AUDIODRIVER=dummy"};
        if (std::string(GetParam()) != "default")
            env.push_back(std::string("SDL_RENDER_DRIVER=") + GetParam());
        return env;
    }
    std::vector<std::string> GameArgs(int frames) const {
        return {GLIMWISE_EXECUTABLE,
                "--content",
                GLIMWISE_BUILT_CONTENT,
                "--scene",
                "Demo",
                "--data-dir",
                (dir / "data").string(),
                "--trace",
                "--frames",
                std::to_string(frames),
                "--screenshot",
                (dir / "shot.png").string()};
    }
    static std::vector<std::string> UnderXvfb(std::vector<std::string> command) {
        std::vector<std::string> argv = {"xvfb-run", "-a", "-s", "-screen 0 1080x1920x24"};
        argv.insert(argv.end(), command.begin(), command.end());
        return argv;
    }
    Image Screenshot() {
        Image img;
        std::string error;
        EXPECT_TRUE(ReadPng((dir / "shot.png").string(), img, error)) << error;
        return img;
    }

    fs::path dir;
};

// A real click: the X server's pointer event goes through SDL, the event pump, Input and
// pointer routing to the button, whose press list shows the badge and the spotlight.
TEST_P(WindowRun, ClickOnTheButtonReachesTheSceneAndTheFrameShowsEverything) {
    if (!Have("xdotool")) GTEST_SKIP() << "xdotool is not installed";
    std::ofstream(dir / "click.sh")
        << "#!/bin/sh\n"
           "# The game in the background; once its window is up, a click on the demo button.\n"
           "\"$@\" &\n"
           "game=$!\n"
           "win=$(xdotool search --sync --name '^Glimwise$' | head -1)\n"
           "sleep 1\n"
           "xdotool mousemove --window \"$win\" 130 772 click 1\n"
           "wait $game\n";
    fs::permissions(dir / "click.sh", fs::perms::owner_all);
    std::vector<std::string> command = {(dir / "click.sh").string()};
    for (auto& a : GameArgs(300)) command.push_back(a);
    RunResult run = RunProcess(UnderXvfb(command), Env());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("scene-loaded Demo"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("active DemoPressedBadge true"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("active DemoSpotlight true"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("[error]"), std::string::npos) << run.output;
    ExpectDemoDrawn(Screenshot());
}

// A resized window keeps the engine's screen size current: the frame fills the new size.
TEST_P(WindowRun, ResizedWindowDrawsAtItsNewSize) {
    if (!Have("xdotool")) GTEST_SKIP() << "xdotool is not installed";
    std::ofstream(dir / "resize.sh")
        << "#!/bin/sh\n"
           "\"$@\" &\n"
           "game=$!\n"
           "win=$(xdotool search --sync --name '^Glimwise$' | head -1)\n"
           "xdotool windowsize --sync \"$win\" 600 800\n"
           "wait $game\n";
    fs::permissions(dir / "resize.sh", fs::perms::owner_all);
    std::vector<std::string> command = {(dir / "resize.sh").string()};
    for (auto& a : GameArgs(240)) command.push_back(a);
    RunResult run = RunProcess(UnderXvfb(command), Env());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    Image img = Screenshot();
    ASSERT_EQ(img.width, 600);
    ASSERT_EQ(img.height, 800);
    // The picture shows, and the bottom panel reaches the new left edge, plain under the UI.
    EXPECT_GT(Measure(img, {"picture", 100, 200, 400, 300}).colours, 500u);
    EXPECT_LT(Measure(img, {"panel's left end", 2, 700, 12, 90}).luminanceSpread, 10.0);
    EXPECT_GT(Measure(img, {"button", 30, 595, 190, 44}).luminanceSpread, 80.0);
}

// The same press from an input script (click-button aims at the button's rectangle).
TEST_P(WindowRun, ScriptedButtonPressReachesTheScene) {
    std::ofstream(dir / "input.txt") << "0.5 click-button DemoButton\n"
                                        "+0.2 set-slider DemoSlider 0.3\n";
    std::vector<std::string> command = GameArgs(90);
    command.push_back("--script");
    command.push_back((dir / "input.txt").string());
    RunResult run = RunProcess(UnderXvfb(command), Env());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("active DemoPressedBadge true"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("[error]"), std::string::npos) << run.output;
    ExpectDemoDrawn(Screenshot());
}

double MeanLuminance(const Image& img, int cx, int cy, int half) {
    double sum = 0;
    int n = 0;
    for (int y = std::max(0, cy - half); y <= std::min(img.height - 1, cy + half); ++y)
        for (int x = std::max(0, cx - half); x <= std::min(img.width - 1, cx + half); ++x) {
            auto p = img.At(x, y);
            sum += 0.299 * p.r + 0.587 * p.g + 0.114 * p.b;
            ++n;
        }
    return n ? sum / n : 0;
}

// A hint on stage 1: the frame is dimmed except for a clear circle on the hinted target.
TEST_P(WindowRun, TheHintSpotlightOpensOnTheHintedTarget) {
    std::string inspect;
    for (const char* t :
         {"Key", "Apple", "AlarmClock", "Umbrella", "Teapot", "Book", "Guitar", "Glasses"})
        inspect += std::string("+0 inspect ") + t + "\n";
    std::ofstream(dir / "hint.txt") << "0.5 click-button HintButton\n+0.8 inspect HintOverlay\n"
                                    << inspect << "+0 quit\n";
    RunResult run = RunProcess(
        UnderXvfb({GLIMWISE_EXECUTABLE, "--content", GLIMWISE_BUILT_CONTENT, "--scene", "Stage1",
                   "--screen", "540x960", "--data-dir", (dir / "data").string(), "--trace",
                   "--script", (dir / "hint.txt").string(), "--screenshot",
                   (dir / "shot.png").string()}),
        Env());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::string chosen = "ShowHint: 正解は ";
    size_t at = run.output.find(chosen);
    ASSERT_NE(at, std::string::npos) << run.output;
    std::string target = run.output.substr(at + chosen.size());
    target = target.substr(0, target.find('\n'));
    size_t screen = run.output.find("inspect " + target + " screen ");
    ASSERT_NE(screen, std::string::npos) << run.output;
    float x = 0, y = 0;
    std::sscanf(run.output.c_str() + screen, ("inspect " + target + " screen %f %f").c_str(), &x,
                &y);
    Image img = Screenshot();
    ASSERT_EQ(img.height, 960);
    const int cx = static_cast<int>(x), cy = 960 - static_cast<int>(y);  // rows run top-down
    double hole = MeanLuminance(img, cx, cy, 30);
    // The dim beyond the hole on each side.
    for (auto [dx, dy] :
         {std::pair{-160, 0}, std::pair{160, 0}, std::pair{0, -160}, std::pair{0, 160}}) {
        SCOPED_TRACE(std::to_string(dx) + "," + std::to_string(dy));
        EXPECT_GT(hole, 1.8 * MeanLuminance(img, cx + dx, cy + dy, 30));
    }
}

// The stage announcement in a window: on the first drawn frame its label is already off
// screen, not at its place in the scene data (the middle); the background band is drawn.
TEST_P(WindowRun, TheStageAnnouncementStartsWithItsLabelOffScreen) {
    std::ofstream(dir / "data/prefs.json") << R"({"ints": {"NEXT_STAGE_INDEX": 1}})";
    std::vector<std::string> command = GameArgs(1);
    command[4] = "StageAnnounceScene";
    RunResult run = RunProcess(UnderXvfb(command), Env());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    Image img = Screenshot();
    ASSERT_EQ(img.width, 540);
    int yellow = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            auto p = img.At(x, y);
            yellow += p.r > 200 && p.g > 170 && p.b < 150;
        }
    EXPECT_EQ(yellow, 0);
    auto band = img.At(270, 480), above = img.At(270, 200);
    EXPECT_NE(band.r * 65536 + band.g * 256 + band.b, above.r * 65536 + above.g * 256 + above.b);
}

// The title, then its settings panel over it: the green Continue button where the layout
// puts it, then the light card in the middle of a dimmed frame.
TEST_P(WindowRun, TheTitleAndItsSettingsPanelAreDrawn) {
    auto shoot = [&](const std::string& script) {
        std::ofstream(dir / "title.txt") << script;
        return RunProcess(
            UnderXvfb({GLIMWISE_EXECUTABLE, "--content", GLIMWISE_BUILT_CONTENT, "--trace",
                       "--screen", "540x960", "--data-dir", (dir / "data").string(), "--script",
                       (dir / "title.txt").string(), "--screenshot", (dir / "shot.png").string()}),
            Env());
    };
    RunResult title = shoot("0.3 inspect ContinueButton\n+0.2 quit\n");
    ASSERT_EQ(title.exitCode, 0) << title.output;
    float x = 0, y = 0;
    size_t at = title.output.find("inspect ContinueButton screen ");
    ASSERT_NE(at, std::string::npos) << title.output;
    std::sscanf(title.output.c_str() + at, "inspect ContinueButton screen %f %f", &x, &y);
    Image img = Screenshot();
    ASSERT_EQ(img.height, 960);
    // Just above the label's middle: the button's own green.
    auto button = img.At(static_cast<int>(x) - 120, 960 - static_cast<int>(y));
    EXPECT_GT(button.g, button.r + 40);
    EXPECT_GT(button.g, button.b + 40);
    const double corner = MeanLuminance(img, 40, 40, 20);

    RunResult settings = shoot("0.3 click-button SettingsButton\n+0.5 quit\n");
    ASSERT_EQ(settings.exitCode, 0) << settings.output;
    img = Screenshot();
    EXPECT_GT(MeanLuminance(img, 270, 480, 10), 200);         // the card, between its rows
    EXPECT_LT(MeanLuminance(img, 40, 40, 20), 0.6 * corner);  // dimmed around it
}

// The desktop hands a link to the system's opener (here a stand-in first on PATH that notes
// its arguments): started directly, the link one argument, "&" and all, nothing run by a shell.
TEST_P(WindowRun, LinksGoToTheDesktopOpenerAsOneArgument) {
    fs::create_directories(dir / "bin");
    const fs::path opened = dir / "opened.txt";
    std::ofstream(dir / "bin" / "xdg-open")
        << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" >> '" << opened.string() << "'\n";
    fs::permissions(dir / "bin" / "xdg-open", fs::perms::owner_all);
    std::ofstream(dir / "links.txt")
        << "0.3 click-button TitlePrivacyButton\n+0.3 click-button RateButton\n+0.3 quit\n";
    std::vector<std::string> env = Env();
    env.push_back("PATH=" + (dir / "bin").string() + ":" + std::getenv("PATH"));
    RunResult run =
        RunProcess(UnderXvfb({GLIMWISE_EXECUTABLE, "--content", GLIMWISE_BUILT_CONTENT, "--screen",
                              "540x960", "--data-dir", (dir / "data").string(), "--script",
                              (dir / "links.txt").string()}),
                   env);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::string expected =
        "1\nhttps://glimwise.example.com/tambrel_privacy/\n"
        "1\nmarket://details?id=com.glimwise.hiddenobjects\n"
        "1\nhttps://store.example.com/store/apps/"
        "details?id=com.glimwise.hiddenobjects&reviewId=0\n";
    std::string got;
    // The opener is not waited for: give it a moment.
    for (int i = 0; i < 50 && got.size() < expected.size(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::ifstream in(opened);
        got.assign(std::istreambuf_iterator<char>(in), {});
    }
    EXPECT_EQ(got, expected);
}

INSTANTIATE_TEST_SUITE_P(Renderers, WindowRun, ::testing::Values("default", "software"));

}  // namespace
