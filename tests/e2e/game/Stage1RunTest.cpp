// Stage 1 played headless by script against the built content, judged by the trace.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "support/GlimwiseRun.h"

namespace fs = std::filesystem;

namespace {

using testsupport::GlimwiseRun;
using testsupport::Quote;
using testsupport::RunGlimwise;

const char* kTargets[] = {"Key",    "Apple", "AlarmClock", "Umbrella",
                          "Teapot", "Book",  "Guitar",     "Glasses"};

class Stage1Run : public testsupport::RunFolderTest {
protected:
    // A decoy tap in the middle of the picture, then every target half a second apart; from
    // the title, Continue first.
    std::string ClearScript(bool fromTitle = false) {
        // Through the announce screen the stage is there after about 1.6 s.
        std::string s = fromTitle ? "0.1 click-button ContinueButton\n" : "";
        s += std::string("# a decoy first, then every target\n") + (fromTitle ? "2.5" : "0.5") +
             " tap-object Picture\n";
        for (const char* t : kTargets) s += std::string("+0.5 tap-object ") + t + "\n";
        s += "+3 quit\n";
        return Write("clear.script", s);
    }
    GlimwiseRun Play(const std::string& script, const std::string& scene = "--scene Stage1") {
        return RunGlimwise(
            "--headless " + scene + " --data-dir " + Quote((m_dir / "data").string()) +
            " --fake-clock --seed 7 --trace --screen 1080x1920 --script " + Quote(script));
    }
    nlohmann::json Config() const {
        return nlohmann::json::parse(Read("data/GlobalSettingConfig.json"));
    }
};

}  // namespace

TEST_F(Stage1Run, TappingEveryTargetClearsTheStage) {
    GlimwiseRun run = Play(ClearScript());
    ASSERT_EQ(run.status, 0) << run.output;

    // The decoy tap at 0.5 s finds nothing; each target is found once.
    auto rights = run.Events("fx", "right ");
    ASSERT_EQ(rights.size(), 8u) << run.output;
    EXPECT_GE(rights.front().t, 0.99);
    for (const char* t : kTargets)
        EXPECT_EQ(run.Events("active", std::string(t) + " false").size(), 1u) << t;

    auto blocker = run.Events("active", "InputBlocker true");
    auto win = run.Events("fx", "win audio/fx/win.wav");
    auto cheer = run.Events("fx", "cheer audio/fx/cheer.wav");
    auto panel = run.Events("active", "StageClearPanel true");
    ASSERT_EQ(blocker.size(), 1u);
    ASSERT_EQ(win.size(), 1u);
    ASSERT_EQ(cheer.size(), 1u);
    ASSERT_EQ(panel.size(), 1u);
    EXPECT_EQ(win[0].frame, rights.back().frame);  // the clear happens in the last find's frame
    EXPECT_NEAR(cheer[0].t - win[0].t, 1.0, 0.02);
    EXPECT_EQ(panel[0].frame, cheer[0].frame);

    auto playTime = run.Events("play-time");
    ASSERT_EQ(playTime.size(), 1u);
    EXPECT_TRUE(std::regex_match(playTime[0].args, std::regex(R"(\d\d:\d\d:\d\d)")));
    EXPECT_EQ(playTime[0].args, "00:00:04");  // first frame to the eighth find, fake clock

    EXPECT_EQ(run.Events("bgm", "audio/music/game.wav").size(), 1u);
    EXPECT_EQ(Config()["LevelActiveList"][0]["Key"], "Stage2");
}

TEST_F(Stage1Run, TheToggleSwitchesListsAndAListEntryOpensItsTooltip) {
    // The first entry of the bottom list (the key's) at 1080x1920, then the toggle.
    GlimwiseRun run = Play(Write("list.script",
                                 "0.5 tap 119 120\n+0.5 click-button ToggleButton\n"
                                 "+0.5 tap-object Key\n+0.5 quit\n"));
    ASSERT_EQ(run.status, 0) << run.output;
    auto tooltip = run.Events("active", "HorizontalPanelTooltip true");
    ASSERT_EQ(tooltip.size(), 1u);
    EXPECT_NEAR(tooltip[0].t, 0.517, 0.001);  // the click comes with the release
    auto vertical = run.Events("active", "VerticalPanel true");
    ASSERT_EQ(vertical.size(), 1u);
    EXPECT_EQ(run.Events("active", "HorizontalPanel false").back().frame, vertical[0].frame);
    EXPECT_EQ(run.Events("fx", "right ").size(), 1u);  // still findable from the other list
}

TEST_F(Stage1Run, TheClearPanelButtonsLeadOn) {
    std::string clear;
    for (const char* t : kTargets) clear += std::string("+0.2 tap-object ") + t + "\n";
    // Retry plays the stage again; Next announces stage 2 and goes on to it.
    GlimwiseRun run = Play(Write("buttons.script", "0.3 tap-object Picture\n" + clear +
                                                       "+2.5 click-button RetryButton\n" + clear +
                                                       "+2.5 click-button NextButton\n+5 quit\n"));
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.Events("fx", "click audio/fx/click.wav").size(), 2u);
    auto loads = run.Events("scene-loaded");
    ASSERT_EQ(loads.size(), 4u) << run.output;
    EXPECT_EQ(loads[1].args, "Stage1 1");
    EXPECT_EQ(loads[2].args, "StageAnnounceScene 3");
    EXPECT_EQ(loads[3].args, "Stage2 2");
    EXPECT_EQ(run.Events("fx", "right ").size(), 16u);
    EXPECT_EQ(run.Events("active", "StageClearPanel true").size(), 2u);
    EXPECT_EQ(run.Events("fx", "cheer ").size(), 2u);
}

TEST_F(Stage1Run, TheTitleStartsTheSettingsAndContinueGoesOnToStage1) {
    GlimwiseRun run =
        Play(Write("continue.script", "0.1 click-button ContinueButton\n+2 quit\n"), "");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.Events("scene-loaded", "Title 0").size(), 1u);
    EXPECT_EQ(run.Events("scene-loaded", "Stage1 1").size(), 1u);
    EXPECT_EQ(run.Events("bgm", "audio/music/title.wav").size(), 1u);
    EXPECT_EQ(run.Events("bgm", "audio/music/game.wav").size(), 1u);
    EXPECT_EQ(run.Events("config-write").size(), 1u);
    auto config = Config();
    EXPECT_EQ(config["MusicVolume"], 0.5);
    EXPECT_EQ(config["LanguageKeyList"], (nlohmann::json{"English", "Japanese"}));
}

TEST_F(Stage1Run, SettingsSurviveARestartAndACorruptFileIsKeptAside) {
    Write("data/GlobalSettingConfig.json", R"({"MusicVolume": 0.3, "SoundVolume": 0.2,
        "CurrentLanguage": "Japanese", "CurrentLanguageIndex": 1,
        "LanguageKeyList": ["English", "Japanese"],
        "LevelActiveList": [{"Key": "Bonus", "Value": true}]})");
    GlimwiseRun first = Play(ClearScript(true), "");  // through the title, as a player starts
    ASSERT_EQ(first.status, 0) << first.output;
    auto config = Config();
    EXPECT_EQ(config["MusicVolume"], 0.3);
    EXPECT_EQ(config["SoundVolume"], 0.2);
    EXPECT_EQ(config["CurrentLanguage"], "Japanese");
    EXPECT_EQ(config["LevelActiveList"],
              nlohmann::json::parse(
                  R"([{"Key": "Bonus", "Value": true}, {"Key": "Stage2", "Value": true}])"));

    Write("data/GlobalSettingConfig.json", "{\"MusicVolume\": 0.3, \"Sou");
    GlimwiseRun second = Play(ClearScript(true), "");
    ASSERT_EQ(second.status, 0) << second.output;
    EXPECT_TRUE(second.Has("[error] GlobalSetting: ignoring an unreadable configuration file"));
    EXPECT_EQ(Read("data/GlobalSettingConfig.json.corrupt"), "{\"MusicVolume\": 0.3, \"Sou");
    EXPECT_EQ(second.Events("active", "StageClearPanel true").size(), 1u);  // the game goes on
    config = Config();
    EXPECT_EQ(config["MusicVolume"], 0.5);
    EXPECT_EQ(config["LevelActiveList"][0]["Key"], "Stage2");
}

// A tampered volume no float can hold: the start keeps the file aside (it is not lost), the
// stage clear that follows is saved in a file the next start reads, and the unlock stays.
TEST_F(Stage1Run, AVolumeNoFloatCanHoldIsRefusedAtStartAndTheNextUnlockIsKept) {
    const std::string tampered = R"({"MusicVolume": 1e39, "SoundVolume": 0.2,
        "CurrentLanguage": "English", "CurrentLanguageIndex": 0,
        "LanguageKeyList": ["English", "Japanese"], "LevelActiveList": []})";
    Write("data/GlobalSettingConfig.json", tampered);
    GlimwiseRun first = Play(ClearScript(true), "");  // through the title, as a player starts
    ASSERT_EQ(first.status, 0) << first.output;
    EXPECT_TRUE(first.Has("[error] GlobalSetting: ignoring an unreadable configuration file"));
    EXPECT_TRUE(first.Has("at $.MusicVolume")) << first.output;
    EXPECT_EQ(Read("data/GlobalSettingConfig.json.corrupt"), tampered);
    EXPECT_EQ(first.Events("active", "StageClearPanel true").size(), 1u);
    ASSERT_EQ(Config()["LevelActiveList"][0]["Key"], "Stage2")
        << Read("data/GlobalSettingConfig.json");
    EXPECT_EQ(Config()["MusicVolume"], 0.5);

    GlimwiseRun second = RunGlimwise("--headless " + DataArg() + " --fake-clock --frames 10");
    ASSERT_EQ(second.status, 0) << second.output;
    EXPECT_FALSE(second.Has("unreadable")) << second.output;
    EXPECT_FALSE(fs::exists(Path("data/GlobalSettingConfig.json.corrupt.1")));
    EXPECT_EQ(Config()["LevelActiveList"][0]["Key"], "Stage2");
    EXPECT_EQ(Config()["LevelActiveList"][0]["Value"], true);
}
