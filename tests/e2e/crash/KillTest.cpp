// Saves survive a kill at any moment: the headless game and a preference writer are killed
// with SIGKILL over and over while they save, and after every kill each file in the data
// directory must be one whole version of what was written, the next start must take it,
// and nothing confirmed saved may be gone. GLIMWISE_KILLS sets the number of kills.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/storage/Files.h"
#include "engine/storage/Prefs.h"
#include "support/GlimwiseRun.h"
#include "support/SceneFixture.h"

extern char** environ;

namespace fs = std::filesystem;
using Json = nlohmann::json;
using SteadyClock = std::chrono::steady_clock;

namespace {

constexpr int kStages = 100;
constexpr const char* kConfig = "GlobalSettingConfig.json";
const char* kTargets[] = {"Key",    "Apple", "AlarmClock", "Umbrella",
                          "Teapot", "Book",  "Guitar",     "Glasses"};

int KillCount() {
    const char* n = std::getenv("GLIMWISE_KILLS");
    return n && std::atoi(n) > 0 ? std::atoi(n) : 100;
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::vector<std::string> Names(const fs::path& dir) {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// A process started with its output on a pipe, read while it runs so it never blocks.
class Child {
public:
    explicit Child(pid_t pid, int fd) : m_pid(pid), m_fd(fd) {}
    static Child Spawn(const std::vector<std::string>& args) {
        int fds[2];
        if (::pipe(fds) != 0) throw std::runtime_error("pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        pid_t pid = 0;
        int r = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        if (r != 0) throw std::runtime_error("posix_spawn failed");
        return Child(pid, fds[0]);
    }
    // A forked copy of this process that runs `body` and never returns.
    template <class F>
    static Child Fork(F body) {
        int fds[2];
        if (::pipe(fds) != 0) throw std::runtime_error("pipe");
        pid_t pid = ::fork();
        if (pid == 0) {
            ::close(fds[0]);
            body(fds[1]);
            ::_exit(0);
        }
        ::close(fds[1]);
        return Child(pid, fds[0]);
    }
    Child(Child&& o) noexcept : m_pid(o.m_pid), m_fd(o.m_fd), m_output(std::move(o.m_output)) {
        o.m_pid = -1;
        o.m_fd = -1;
    }
    ~Child() {
        if (m_pid > 0) Kill();
        if (m_fd >= 0) ::close(m_fd);
    }

    pid_t Pid() const { return m_pid; }
    const std::string& Output() const { return m_output; }
    // Takes what arrives within `timeout`; false once the output has ended.
    bool Read(std::chrono::microseconds timeout) {
        pollfd p{m_fd, POLLIN, 0};
        int ms = static_cast<int>((timeout.count() + 999) / 1000);
        if (::poll(&p, 1, ms) <= 0) return true;
        char buf[65536];
        ssize_t n = ::read(m_fd, buf, sizeof buf);
        if (n <= 0) return false;
        m_output.append(buf, static_cast<size_t>(n));
        return true;
    }
    // Reads until `until` (or the end of the output); false when the output ended first.
    bool ReadUntil(SteadyClock::time_point until) {
        for (auto now = SteadyClock::now(); now < until; now = SteadyClock::now())
            if (!Read(std::chrono::duration_cast<std::chrono::microseconds>(until - now)))
                return false;
        return true;
    }
    // SIGKILL by pid, then everything it wrote before it died. The exit status, or -1 when
    // the kill ended it.
    int Kill() {
        ::kill(m_pid, SIGKILL);
        return Wait();
    }
    int Wait() {
        while (Read(std::chrono::milliseconds(1000))) {
        }
        int raw = 0;
        ::waitpid(m_pid, &raw, 0);
        m_pid = -1;
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }

private:
    pid_t m_pid;
    int m_fd;
    std::string m_output;
};

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// The configuration file after one more stage is cleared: its unlock flag set, a new key
// at the end of the list.
Json WithUnlocked(Json config, const std::string& level) {
    for (Json& entry : config["LevelActiveList"])
        if (entry["Key"] == level) {
            entry["Value"] = true;
            return config;
        }
    config["LevelActiveList"].push_back({{"Key", level}, {"Value", true}});
    return config;
}

// The saved versions of the preferences after Next is pressed on `stage`: the press count,
// the unlock when it grows, then the stage to announce (or, on the last stage, the clear).
std::vector<Json> NextPressVersions(Json prefs, int stage) {
    std::vector<Json> out;
    Json& ints = prefs["ints"];
    ints["AD_COUNTER"] = ints.value("AD_COUNTER", 0) + 1;
    out.push_back(prefs);
    if (stage >= ints.value("LAST_UNLOCKED_STAGE", 1)) {
        ints["LAST_UNLOCKED_STAGE"] = stage + 1;
        out.push_back(prefs);
    }
    ints[stage == kStages ? "GAME_CLEAR" : "NEXT_STAGE_INDEX"] = stage == kStages ? 1 : stage + 1;
    out.push_back(prefs);
    return out;
}

struct Tally {
    int kills = 0;
    int corrupt = 0;        // not one whole version the run wrote, or a file set aside
    int lostProgress = 0;   // an older version than one the run had confirmed saved
    int caughtMidSave = 0;  // a temporary file was left: killed between write and rename
    int endedAlone = 0;
};

class KillTest : public testsupport::RunFolderTest {
protected:
    // The built content with a hundred copies of stage 1, stage K unlocking stage K+1.
    std::string MakeContent() {
        fs::path built = GLIMWISE_BUILT_CONTENT;
        fs::path content = m_dir / "content";
        fs::create_directories(content / "scenes");
        for (auto& e : fs::directory_iterator(built)) {
            std::string name = e.path().filename().string();
            if (name != "scenes" && name != "scenes.json")
                fs::create_symlink(e.path(), content / name);
        }
        fs::create_symlink(built / "scenes/Title.json", content / "scenes/Title.json");
        fs::create_symlink(built / "scenes/StageAnnounceScene.json",
                           content / "scenes/StageAnnounceScene.json");
        std::string stage = ReadAll(built / "scenes/Stage1.json");
        const std::string unlock = "\"UnlockLevelName\": \"Stage2\"";
        size_t at = stage.find(unlock);
        EXPECT_NE(at, std::string::npos) << "Stage1 no longer unlocks Stage2";
        Json list = Json::array({"Title"});
        for (int k = 1; k <= kStages; ++k) {
            std::string copy = stage;
            copy.replace(at, unlock.size(),
                         "\"UnlockLevelName\": \"Stage" + std::to_string(k + 1) + "\"");
            std::ofstream(content / "scenes" / ("Stage" + std::to_string(k) + ".json")) << copy;
            list.push_back("Stage" + std::to_string(k));
        }
        list.push_back("StageAnnounceScene");
        std::ofstream(content / "scenes.json") << Json{{"scenes", list}}.dump();
        return content.string();
    }

    // Clears stage after stage from `stage` on; Next goes through the stage announcement, and
    // on the last stage to the title, where the run ends (Continue there writes progress).
    std::string MakeScript(int stage) {
        std::string s = "0.2 tap-object Picture\n";
        for (int round = stage; round <= kStages; ++round) {
            s += round == stage ? "+0.3 tap-object Key\n" : "+2 tap-object Key\n";
            for (size_t t = 1; t < std::size(kTargets); ++t)
                s += std::string("+0.05 tap-object ") + kTargets[t] + "\n";
            s += "+2 click-button NextButton\n";
        }
        return Write("clear" + std::to_string(stage) + ".script", s + "+1 quit\n");
    }
};

}  // namespace

TEST_F(KillTest, TheGameKilledWhileItSavesKeepsWholeFilesAndItsProgress) {
    const std::string content = MakeContent();
    const fs::path data = m_dir / "data";
    const std::string dataArg = " --content " + testsupport::Quote(content) + " " + DataArg();
    // Progress from earlier play: the Next presses build on it.
    Write("data/prefs.json",
          R"({"ints": {"HintCount": 2, "LAST_UNLOCKED_STAGE": 7}, "strings": {}})"
          "\n");
    Json prefs = Json::parse(Read("data/prefs.json"));

    // A first start writes the configuration file.
    auto first = testsupport::RunGlimwise("--headless --frames 3" + dataArg);
    ASSERT_EQ(first.status, 0) << first.output;
    Json config = Json::parse(Read("data/" + std::string(kConfig)));
    ASSERT_EQ(config["LevelActiveList"], Json::array());

    std::mt19937 random(std::random_device{}());
    Tally tally;
    const auto start = SteadyClock::now();
    for (int kill = 0; kill < KillCount(); ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill + 1));
        const int stage = std::uniform_int_distribution<int>(1, kStages)(random);
        Child run =
            Child::Spawn({GLIMWISE_EXECUTABLE, "--headless", "--fake-clock", "--trace", "--screen",
                          "1080x1920", "--content", content, "--data-dir", data.string(), "--scene",
                          "Stage" + std::to_string(stage), "--script", MakeScript(stage)});
        // A third of the kills at any moment of the run, a third within 3 ms of a stage clear
        // (which saves the configuration at once), a third within 3 ms of a preference save
        // (Next writes its keys one save at a time).
        const int mode = static_cast<int>(random() % 3);
        if (mode == 0) {
            run.ReadUntil(
                SteadyClock::now() +
                std::chrono::microseconds(std::uniform_int_distribution<int>(0, 150'000)(random)));
        } else {
            const int clears = std::uniform_int_distribution<int>(1, mode == 1 ? 4 : 8)(random);
            const char* what = mode == 1 ? " play-time " : " prefs-save";
            const auto giveUp = SteadyClock::now() + std::chrono::seconds(5);
            bool running = true;
            while (running && Count(run.Output(), what) < clears && SteadyClock::now() < giveUp)
                running = run.Read(std::chrono::milliseconds(50));
            // Spinning: a sleep this short would overshoot.
            const auto until =
                SteadyClock::now() +
                std::chrono::microseconds(std::uniform_int_distribution<int>(0, 3000)(random));
            while (SteadyClock::now() < until) {
            }
        }
        const pid_t pid = run.Pid();
        const int status = run.Kill();
        ++tally.kills;
        if (status != -1) {
            ++tally.endedAlone;
            ASSERT_EQ(status, 0) << run.Output();
        }

        // Every version the run wrote in order (each config-write follows a finished save),
        // and the one save that may have finished without its line.
        std::vector<Json> versions = {config};
        std::vector<Json> prefsVersions = {prefs};
        std::vector<Json> pressWrites;  // the rest of the writes of this stage's Next press
        bool pressed = false;
        int current = 0;  // the stage on screen, 0 for none
        std::istringstream lines(run.Output());
        for (std::string line; std::getline(lines, line);) {
            const size_t at = line.find(" scene-loaded Stage");
            if (at != std::string::npos &&
                std::isdigit(static_cast<unsigned char>(line[at + 19]))) {
                current = std::stoi(line.substr(at + 19));
                pressed = false;
            } else if (line.find(" scene-loaded ") != std::string::npos) {
                current = 0;
                pressed = false;
            } else if (line.find(" prefs-save") != std::string::npos && current == 0) {
                // The title after the last stage: the clear popup is shown, once.
                Json shown = prefsVersions.back();
                ASSERT_EQ(shown["ints"].value("GAME_CLEAR", 0), 1)
                    << "preferences saved outside a stage:\n"
                    << run.Output();
                shown["ints"]["GAME_CLEAR"] = 2;
                prefsVersions.push_back(shown);
            } else if (line.find(" prefs-save") != std::string::npos) {
                if (!pressed) pressWrites = NextPressVersions(prefsVersions.back(), current);
                pressed = true;
                ASSERT_FALSE(pressWrites.empty()) << "an unexpected save:\n" << run.Output();
                prefsVersions.push_back(pressWrites.front());
                pressWrites.erase(pressWrites.begin());
            } else if (line.find(" config-write ") != std::string::npos) {
                ASSERT_GT(current, 0) << "a save outside a stage:\n" << run.Output();
                versions.push_back(
                    WithUnlocked(versions.back(), "Stage" + std::to_string(current + 1)));
            }
        }
        const Json saved = versions.back();
        std::optional<Json> unconfirmed;
        if (current > 0) unconfirmed = WithUnlocked(saved, "Stage" + std::to_string(current + 1));
        const Json prefsSaved = prefsVersions.back();
        std::optional<Json> prefsUnconfirmed;
        if (current > 0 && !pressed) prefsUnconfirmed = NextPressVersions(prefsSaved, current)[0];
        if (pressed && !pressWrites.empty()) prefsUnconfirmed = pressWrites.front();
        if (current == 0 && prefsSaved["ints"].value("GAME_CLEAR", 0) == 1) {
            // On the title after the last stage the clear popup's save may have finished
            // without its line.
            Json shown = prefsSaved;
            shown["ints"]["GAME_CLEAR"] = 2;
            prefsUnconfirmed = shown;
        }

        // At most one temporary file, of whichever file was being saved.
        std::vector<std::string> names = Names(data);
        std::vector<std::string> whole = {kConfig, "prefs.json"};
        std::sort(whole.begin(), whole.end());
        const size_t left = std::erase(names, std::string(kConfig) + ".tmp" + std::to_string(pid)) +
                            std::erase(names, "prefs.json.tmp" + std::to_string(pid));
        EXPECT_LE(left, 1u);
        tally.caughtMidSave += left > 0;
        EXPECT_EQ(names, whole);

        Json foundPrefs = Json::parse(Read("data/prefs.json"), nullptr, false);
        if (foundPrefs == prefsSaved || (prefsUnconfirmed && foundPrefs == *prefsUnconfirmed)) {
            prefs = foundPrefs;
        } else {
            const bool older = std::find(prefsVersions.begin(), prefsVersions.end(), foundPrefs) !=
                               prefsVersions.end();
            ++(older ? tally.lostProgress : tally.corrupt);
            const std::string& out = run.Output();
            ADD_FAILURE() << "after the kill the preferences hold\n"
                          << Read("data/prefs.json") << "\nexpected\n"
                          << prefsSaved.dump(2) << "\nor\n"
                          << (prefsUnconfirmed ? prefsUnconfirmed->dump(2) : "-")
                          << "\nthe run's end:\n"
                          << out.substr(out.size() > 4000 ? out.size() - 4000 : 0);
            break;
        }
        Json found = Json::parse(Read("data/" + std::string(kConfig)), nullptr, false);
        if (found == saved || (unconfirmed && found == *unconfirmed)) {
            config = found;
        } else {
            // An older version is lost progress; anything else is corrupt.
            bool older = std::find(versions.begin(), versions.end(), found) != versions.end();
            ++(older ? tally.lostProgress : tally.corrupt);
            const std::string& out = run.Output();
            ADD_FAILURE() << "after the kill the file holds\n"
                          << Read("data/" + std::string(kConfig)) << "\nexpected\n"
                          << saved.dump(2) << "\nor\n"
                          << (unconfirmed ? unconfirmed->dump(2) : "-") << "\nthe run's end:\n"
                          << out.substr(out.size() > 4000 ? out.size() - 4000 : 0);
            break;
        }

        // The next start takes the file as it is and clears away what the kill left.
        auto next = testsupport::RunGlimwise("--headless --frames 3" + dataArg);
        EXPECT_EQ(next.status, 0) << next.output;
        EXPECT_FALSE(next.Has("[error]")) << next.output;
        EXPECT_EQ(Names(data), whole);
        EXPECT_EQ(Json::parse(Read("data/" + std::string(kConfig)), nullptr, false), config);
        // A game finished but its popup not yet shown: the title shows it now.
        if (prefs["ints"].value("GAME_CLEAR", 0) == 1) prefs["ints"]["GAME_CLEAR"] = 2;
        EXPECT_EQ(Json::parse(Read("data/prefs.json"), nullptr, false), prefs);
        if (HasFailure()) break;
    }
    const double seconds = std::chrono::duration<double>(SteadyClock::now() - start).count();
    std::cout << "[kill test] game: " << tally.kills << " kills in " << seconds
              << " s; corrupt files " << tally.corrupt << ", lost progress " << tally.lostProgress
              << "; " << tally.caughtMidSave << " kills between writing and renaming, "
              << tally.endedAlone << " runs ended before their kill; "
              << config["LevelActiveList"].size() << " stages unlocked, "
              << prefs["ints"].value("AD_COUNTER", 0) << " end-of-stage presses saved\n";
    RecordProperty("kills", tally.kills);
    RecordProperty("corrupt", tally.corrupt);
    RecordProperty("lostProgress", tally.lostProgress);
    EXPECT_EQ(tally.corrupt, 0);
    EXPECT_EQ(tally.lostProgress, 0);
    EXPECT_EQ(tally.kills, KillCount());
}

TEST_F(KillTest, APreferenceWriterKilledWhileItSavesKeepsAWholeFile) {
    // Nothing in the game saves preferences on its own yet: a copy of this process saves
    // a counter and a note that grows with it, and tells each finished save on a pipe.
    SceneFixture env;
    const std::string dir = env.DataDir();
    auto note = [](int n) { return std::string(static_cast<size_t>(n % 3000), 'a' + n % 26); };
    std::mt19937 random(std::random_device{}());
    Tally tally;
    int confirmed = 0;
    const auto start = SteadyClock::now();
    for (int kill = 0; kill < KillCount(); ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill + 1));
        Child writer = Child::Fork([&](int out) {
            for (int n = confirmed + 1;; ++n) {
                engine::Prefs::SetInt("Counter", n);
                engine::Prefs::SetString("Note", note(n));
                if (!engine::Prefs::Save()) ::_exit(3);
                std::string line = std::to_string(n) + "\n";
                if (::write(out, line.data(), line.size()) < 0) ::_exit(4);
            }
        });
        writer.ReadUntil(
            SteadyClock::now() +
            std::chrono::microseconds(std::uniform_int_distribution<int>(0, 60'000)(random)));
        const pid_t pid = writer.Pid();
        ASSERT_EQ(writer.Kill(), -1) << "the writer stopped by itself";
        ++tally.kills;
        std::istringstream lines(writer.Output());
        for (std::string line; std::getline(lines, line);) confirmed = std::stoi(line);

        // At most the writer's own temporary file besides the file, which the next start
        // removes.
        std::vector<std::string> names = Names(dir);
        const bool caught = std::erase(names, "prefs.json.tmp" + std::to_string(pid)) > 0;
        tally.caughtMidSave += caught;
        if (confirmed > 0 || !names.empty()) {
            EXPECT_EQ(names, std::vector<std::string>{"prefs.json"});
        }
        EXPECT_EQ(engine::Files::RemoveStaleTemporaries(dir), caught ? 1 : 0);

        // Read back as the next start would: no error, nothing set aside.
        env.Log().Clear();
        env.Restart();
        const int counter = engine::Prefs::GetInt("Counter", 0);
        const bool whole = engine::Prefs::GetString("Note") == note(counter) &&
                           env.Log().Lines().empty() && !fs::exists(dir + "/prefs.json.corrupt");
        if (!whole)
            ++tally.corrupt;
        else if (counter < confirmed)
            ++tally.lostProgress;
        EXPECT_TRUE(whole) << ReadAll(dir + "/prefs.json");
        EXPECT_TRUE(counter == confirmed || counter == confirmed + 1)
            << counter << " after " << confirmed << " confirmed saves";
        confirmed = counter;
        if (HasFailure()) break;
    }
    const double seconds = std::chrono::duration<double>(SteadyClock::now() - start).count();
    std::cout << "[kill test] prefs: " << tally.kills << " kills in " << seconds
              << " s; corrupt files " << tally.corrupt << ", lost progress " << tally.lostProgress
              << "; " << tally.caughtMidSave << " kills between writing and renaming; " << confirmed
              << " saves kept\n";
    EXPECT_EQ(tally.corrupt, 0);
    EXPECT_EQ(tally.lostProgress, 0);
    EXPECT_GT(confirmed, 0);
}
