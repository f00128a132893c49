// The display language played headless against the built content: labels follow a switch at
// once, and a scene opened directly shows the stored language.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/GlimwiseRun.h"

namespace {

using testsupport::GlimwiseRun;
using testsupport::Quote;
using testsupport::RunGlimwise;

class LanguageRun : public testsupport::RunFolderTest {
protected:
    GlimwiseRun Play(const std::string& scene, const std::string& script) {
        // The scene is opened directly, without passing the title, so its labels have to pick up
        // the language by themselves. Call StoreLanguage before this to start from a chosen one.
        return RunGlimwise("--headless --scene " + scene + " " + DataArg() +
                           " --fake-clock --seed 5 --trace --screen 1080x1920 --script " +
                           Quote(Write("run.script", script)));
    }
    // Writes the whole settings file. The index has to match the language's place in
    // LanguageKeyList: 1 for Japanese, and 0 for whatever else is passed.
    void StoreLanguage(const std::string& language) {
        Write("data/GlobalSettingConfig.json",
              nlohmann::json{{"MusicVolume", 0.5},
                             {"SoundVolume", 0.5},
                             {"CurrentLanguage", language},
                             {"CurrentLanguageIndex", language == "Japanese" ? 1 : 0},
                             {"LanguageKeyList", {"English", "Japanese"}},
                             {"LevelActiveList", nlohmann::json::array()}}
                  .dump());
    }
    // The texts `inspect NAME` saw, in order.
    static std::vector<std::string> Texts(const GlimwiseRun& run, const std::string& name) {
        std::vector<std::string> out;
        // The 6 is the length of " text " with both its spaces. For StageTitle the first 16
        // characters are cut off, which leaves the label's text alone.
        for (const auto& e : run.Events("inspect", name + " text "))
            out.push_back(e.args.substr(name.size() + 6));
        return out;
    }
};

}  // namespace

TEST_F(LanguageRun, ALanguageSwitchChangesTheLabelsAtOnceAndIsSaved) {
    // No language is stored first, so the run starts from the default, English. The looks at 0.3,
    // 0.6 and 0.9 fall before, between and after the two switches.
    GlimwiseRun run = Play("BehaviourLab",
                           "0.3 inspect StageTitle\n"
                           "0.5 click-button LanguageButton\n0.6 inspect StageTitle\n"
                           "0.8 click-button LanguageButton\n0.9 inspect StageTitle\n+0.1 quit\n");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(Texts(run, "StageTitle"),
              (std::vector<std::string>{"Behaviour Lab", "しかけラボ", "Behaviour Lab"}));
    // One write per switch, after the first run's own.
    EXPECT_EQ(run.Events("config-write").size(), 3u);
    // Two switches lead back to the start, so the saved language is English again.
    EXPECT_EQ(nlohmann::json::parse(Read("data/GlobalSettingConfig.json"))["CurrentLanguage"],
              "English");
    EXPECT_FALSE(run.Has("not contain"));
}

TEST_F(LanguageRun, AStageOpenedDirectlyShowsTheStoredLanguageOnEveryPanel) {
    StoreLanguage("Japanese");
    // With no hints left, the first press on the hint button opens the reward popup, which brings
    // its labels on screen to be inspected.
    Write("data/prefs.json", R"({"ints": {"HintCount": 0}, "strings": {}})");
    std::string script =
        "0.3 inspect StageTitle\n0.3 inspect HintCountText\n"
        "0.4 click-button HintButton\n0.7 inspect RewardTitle\n0.7 inspect RewardButtonLabel\n"
        "0.8 click-button RewardCloseButton\n";
    // Finding all eight targets ends the stage. The taps run from 1.1 to 3.2, and the wait of 2 s
    // that follows gives the clear panel time to show.
    for (const char* target :
         {"Key", "Apple", "AlarmClock", "Umbrella", "Teapot", "Book", "Guitar", "Glasses"})
        script += std::string("+0.3 tap-object ") + target + "\n";
    script +=
        "+2 inspect ClearTitle\n+0 inspect PlayTimeCaption\n+0 inspect nextLabel\n"
        "+0 inspect retryLabel\n+0 inspect titleLabel\n+0.1 quit\n";
    GlimwiseRun run = Play("Stage1", script);
    ASSERT_EQ(run.status, 0) << run.output;
    const std::map<std::string, std::string> want = {{"StageTitle", "ステージ 1"},
                                                     {"HintCountText", "×0"},
                                                     {"RewardTitle", "ヒントがありません"},
                                                     {"RewardButtonLabel", "動画を見る"},
                                                     {"ClearTitle", "ステージクリア！"},
                                                     {"PlayTimeCaption", "タイム"},
                                                     {"nextLabel", "つぎへ"},
                                                     {"retryLabel", "リトライ"},
                                                     {"titleLabel", "タイトル"}};
    // Comparing with a list of one also checks that the label was seen exactly once.
    for (const auto& [name, text] : want)
        EXPECT_EQ(Texts(run, name), std::vector<std::string>{text}) << name;
    EXPECT_FALSE(run.Has("not contain"));
}

TEST_F(LanguageRun, TheStageCaptionFormatsAreTheTrackedOnesOfTheLanguage) {
    StoreLanguage("Japanese");
    // With stages up to 4 unlocked, stage 3 is not held back by progress, so its caption is the
    // one for a stage still being prepared.
    Write("data/prefs.json", R"({"ints": {"LAST_UNLOCKED_STAGE": 4}, "strings": {}})");
    // The first press on a stage button just selects it, as the caption's "tap again to start"
    // says, so the scene stays open for the press on the third.
    GlimwiseRun run = Play("StageSelect",
                           "0.3 inspect StageCaption\n0.3 inspect HeaderTitle\n"
                           "0.4 click-button StageButton1\n0.5 inspect StageCaption\n"
                           "0.6 click-button StageButton3\n0.7 inspect StageCaption\n+0.1 quit\n");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(
        Texts(run, "StageCaption"),
        (std::vector<std::string>{"ステージをタップして見てみよう",
                                  "ステージ 1・もう一度タップで開始", "ステージ 3 はじゅんび中"}));
    EXPECT_EQ(Texts(run, "HeaderTitle"), std::vector<std::string>{"ステージをえらぶ"});
}

TEST_F(LanguageRun, TheGameOverPopupIsInTheStoredLanguage) {
    StoreLanguage("Japanese");
    // Three taps on the picture away from the targets use up the hearts. The popup is inspected a
    // second after the last, at 3.1.
    GlimwiseRun run =
        Play("Stage1",
             "0.5 tap-object Picture\n+0.8 tap-object Picture\n+0.8 tap-object Picture\n"
             "+1 inspect GameOverTitle\n+0 inspect GameOverText\n+0.1 quit\n");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(Texts(run, "GameOverTitle"), std::vector<std::string>{"ゲームオーバー"});
    EXPECT_EQ(Texts(run, "GameOverText"), std::vector<std::string>{"ハートがなくなりました"});
}

TEST_F(LanguageRun, TheAnnounceAndLoadingScreensFillTheTrackedFormat) {
    StoreLanguage("Japanese");
    // Each screen reads its own key, so both are set to 1 and the two runs can share one file.
    Write("data/prefs.json",
          R"({"ints": {"NEXT_STAGE_INDEX": 1, "CURRENT_STAGE": 1}, "strings": {}})");
    // Inspected at 0.1, well before the screen moves on to the stage.
    GlimwiseRun announce = Play("StageAnnounceScene", "0.1 inspect StageText\n+0.1 quit\n");
    ASSERT_EQ(announce.status, 0) << announce.output;
    EXPECT_EQ(Texts(announce, "StageText"), std::vector<std::string>{"ステージ 1"});
    GlimwiseRun loading = Play("LoadingScene", "0.1 inspect LoadingText\n+0.1 quit\n");
    ASSERT_EQ(loading.status, 0) << loading.output;
    // The trace line carries the label's own line break.
    EXPECT_TRUE(loading.Has("inspect LoadingText text 読み込み中…\nステージ 1\n"))
        << loading.output;
}

TEST_F(LanguageRun, ThePausePanelSwitchesTheStageAndItsOwnLabels) {
    // Starts in the default English with nothing stored. The title behind the panel is read before
    // the panel opens and again 0.1 s after the switch, with the panel still up.
    GlimwiseRun run = Play("Stage1",
                           "0.3 inspect StageTitle\n0.4 click-button PauseButton\n"
                           "0.8 click-button LanguageNextButton\n0.9 inspect StageTitle\n"
                           "0.9 inspect LanguageValue\n+0.1 quit\n");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(Texts(run, "StageTitle"), (std::vector<std::string>{"Stage 1", "ステージ 1"}));
    EXPECT_EQ(Texts(run, "LanguageValue"), std::vector<std::string>{"日本語"});
    EXPECT_FALSE(run.Has("not contain"));
    // One switch from English is saved as Japanese, without the panel having been closed first.
    EXPECT_EQ(nlohmann::json::parse(Read("data/GlobalSettingConfig.json"))["CurrentLanguage"],
              "Japanese");
}
