// Stage 2, the garden, played headless by script against the built content with taps and
// drags only, judged by the trace and the garden's own log lines.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/GlimwiseRun.h"

namespace {

using testsupport::GlimwiseRun;
using testsupport::Quote;
using testsupport::RunGlimwise;

// Screen points at 1080 x 1920 (origin bottom left; 100 pixels a world unit, the picture
// centred): the dialog box, the bee, the sunflower and the basket.
constexpr const char* kDialog = "540 500";
constexpr const char* kBasket = "880 560";

// The frog's first line opens the stage; two taps show the others and a third closes it.
const std::string kDialogTaps =
    std::string("1.0 tap ") + kDialog + "\n+0.6 tap " + kDialog + "\n+0.6 tap " + kDialog + "\n";

class Stage2Run : public testsupport::RunFolderTest {
protected:
    GlimwiseRun Play(const std::string& script) {
        return RunGlimwise("--headless --scene Stage2 " + DataArg() +
                           " --fake-clock --seed 7 --trace --screen 1080x1920 --script " +
                           Quote(Write("garden.script", script)));
    }
    // The garden's log lines ("garden...: ..."), in order.
    static std::vector<std::string> GardenLines(const GlimwiseRun& run) {
        std::vector<std::string> out;
        std::istringstream lines(run.output);
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("[info] garden", 0) == 0) out.push_back(line.substr(7));
        return out;
    }
    static std::vector<std::string> Only(const std::vector<std::string>& lines,
                                         const std::string& prefix) {
        std::vector<std::string> out;
        for (const std::string& line : lines)
            if (line.rfind(prefix, 0) == 0) out.push_back(line.substr(prefix.size()));
        return out;
    }
};

}  // namespace

TEST_F(Stage2Run, TapsAndDragsAloneClearTheGarden) {
    GlimwiseRun run = Play(kDialogTaps +
                           "# the sprout: a step at once, a tap in its lock-out, a step after "
                           "its wait, then the third, which wakes the ladybug; then round again\n"
                           "4.0 tap-object Sprout\n"
                           "4.2 tap-object Sprout\n"
                           "4.8 tap-object Sprout\n"
                           "6.0 tap-object Sprout\n"
                           "7.5 tap-object Sprout\n"
                           "8.1 tap-object Sprout\n"
                           "9.2 tap-object Sprout\n"
                           "10.0 tap-object Snail\n"
                           "+0.4 tap-object Mushroom\n"
                           "+0.4 tap-object Bucket\n"
                           "+0.4 tap-object Worm\n"
                           "# dropped into the basket\n"
                           "+0.5 drag-object Strawberry " +
                           kBasket +
                           "\n"
                           "# the bee: over the sunflower and on, let go in the grass\n"
                           "13.0 down 320 1480\n"
                           "+0.05 move 290 1400\n"
                           "+0.05 move 260 1320\n"
                           "+0.05 move 230 1230\n"
                           "+0.05 move 220 1210\n"
                           "+0.3 move 400 1100\n"
                           "+0.1 up 400 1100\n"
                           "# the carrot: tapped, then the rabbit\n"
                           "14.5 tap-object Carrot\n"
                           "+0.5 tap-object Rabbit\n"
                           "+2.5 click-button NextButton\n"
                           "+1 quit\n");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_FALSE(run.Has("[error]")) << run.output;
    const std::vector<std::string> garden = GardenLines(run);

    EXPECT_EQ(Only(garden, "garden dialog: "),
              (std::vector<std::string>{"line 0 English", "opened", "line 1 English",
                                        "line 2 English", "closed"}));
    auto dialogClosed = run.Events("active", "DialogPanel false");
    ASSERT_EQ(dialogClosed.size(), 1u);
    EXPECT_NEAR(dialogClosed[0].t, 2.2, 0.05);

    // Loops: the lock-out tap at 4.2 is dropped, so seven taps make six steps.
    EXPECT_EQ(Only(garden, "garden: sprout step "),
              (std::vector<std::string>{"1", "2", "3", "1", "2", "3"}));
    EXPECT_EQ(run.Events("region-sound", "Sprout ").size(), 7u) << "every tap is heard";
    EXPECT_EQ(run.Events("active", "Ladybug true").size(), 1u)
        << "the second round does not bring the found ladybug back";

    auto rights = run.Events("fx", "right ");
    ASSERT_EQ(rights.size(), 8u) << run.output;
    EXPECT_NEAR(rights[0].t, 6.3, 0.05) << "the ladybug, after the third step's wait";
    for (const char* target : {"Snail", "Mushroom", "Bucket", "Worm", "Strawberry", "Carrot"})
        EXPECT_EQ(run.Events("active", std::string(target) + " false").size(), 1u) << target;
    // Each tap target leaves a burst behind that grows and then goes by itself.
    for (const char* burst : {"SnailGlow", "MushroomGlow", "BucketGlow", "WormGlow"}) {
        auto shown = run.Events("active", std::string(burst) + " true");
        auto gone = run.Events("active", std::string(burst) + " false");
        ASSERT_EQ(shown.size(), 1u) << burst;
        ASSERT_EQ(gone.size(), 2u) << burst;  // at load, then at the end of the effect
        EXPECT_NEAR(gone[1].t - shown[0].t, 0.9, 0.05) << burst;
    }

    // The drop: hidden and found in the frame of the release.
    auto strawberry = run.Events("active", "Strawberry false");
    ASSERT_EQ(strawberry.size(), 1u);
    EXPECT_EQ(rights[5].frame, strawberry[0].frame);
    // The drag over: found while still held over the sunflower, then gone into it.
    EXPECT_GT(rights[6].t, 13.1);
    EXPECT_LT(rights[6].t, 13.3) << "found before the bee is let go";
    auto bee = run.Events("active", "Bee false");
    ASSERT_EQ(bee.size(), 1u);
    EXPECT_NEAR(bee[0].t - rights[6].t, 0.15, 0.03);
    // Tap to place: picked up (highlighted, a click), then placed on the rabbit.
    auto carrotUp = run.Events("active", "CarrotHighlight true");
    ASSERT_EQ(carrotUp.size(), 1u);
    EXPECT_NEAR(carrotUp[0].t, 14.5, 0.05);
    EXPECT_NEAR(rights[7].t, 15.0, 0.05);

    auto panel = run.Events("active", "StageClearPanel true");
    ASSERT_EQ(panel.size(), 1u);
    EXPECT_EQ(run.Events("fx", "win ").size(), 1u);
    EXPECT_EQ(run.Events("fx", "cheer ").size(), 1u);
    EXPECT_GT(panel[0].t, rights.back().t);
    size_t views = 0;
    for (const auto& view : run.Events("camera")) views += view.t < panel[0].t ? 1 : 0;
    EXPECT_EQ(views, 1u) << "only the first frame's view: no drag panned";
    EXPECT_EQ(run.Events("fx", "wrong ").size(), 0u) << "no tap or drag of the run was a miss";
    // Stage 2 is the last stage for now, so Next leads back to the title.
    EXPECT_TRUE(run.Has(
        "[info] InterCounter: Stage 2 is the last stage there is for now; back to the title"))
        << run.output;
    EXPECT_EQ(run.Events("scene-loaded", "Title 0").size(), 1u);
}

TEST_F(Stage2Run, TheGardenLivesOnItsTimersAndTaps) {
    GlimwiseRun run = Play(kDialogTaps +
                           "4.0 tap-object Bird\n"
                           "4.5 tap-object Flower\n"
                           "+0.3 tap-object Flower\n"
                           "+0.3 tap-object Frog\n"
                           "+0.3 tap-object Basket\n"
                           "+0.3 tap-object Rabbit\n"
                           "+0.3 tap-object Sunflower\n"
                           "6.5 tap-object ButterflyLeft\n"
                           "# bare lawn\n"
                           "7.0 tap 540 1100\n"
                           "8.0 quit\n");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_FALSE(run.Has("[error]")) << run.output;
    EXPECT_EQ(run.Events("region-sound", "Bird audio/fx/chirp.wav").size(), 1u);
    EXPECT_EQ(run.Events("region-sound", "Frog audio/fx/croak.wav").size(), 1u);
    // The note shows while the bird hops and goes when the hop's clip ends.
    auto note = run.Events("active", "BirdNote true");
    auto noteGone = run.Events("active", "BirdNote false");
    ASSERT_EQ(note.size(), 1u);
    ASSERT_EQ(noteGone.size(), 1u);
    EXPECT_NEAR(noteGone[0].t - note[0].t, 0.5, 0.05);
    // The butterflies take turns every 2.5 s from the first frame, and a tap sends the one
    // shown over to the other spot at once.
    auto right = run.Events("active", "ButterflyRight true");
    auto rightGone = run.Events("active", "ButterflyRight false");
    ASSERT_EQ(right.size(), 2u);
    ASSERT_EQ(rightGone.size(), 2u);
    EXPECT_NEAR(right[0].t, 2.52, 0.03);
    EXPECT_NEAR(rightGone[0].t, 5.02, 0.03);
    EXPECT_NEAR(right[1].t, 6.5, 0.03) << "the tap";
    EXPECT_NEAR(rightGone[1].t, 7.52, 0.03) << "the timer keeps its own beat";
    // The frog blinks on its own rhythm (2.6 s open, 0.18 s shut), dialog or not.
    auto blinks = run.Events("active", "FrogEyelids true");
    ASSERT_GE(blinks.size(), 2u);
    EXPECT_NEAR(blinks[1].t - blinks[0].t, 2.78, 0.03);
    // Nothing here is a target, and only the tap on the bare lawn costs a heart.
    EXPECT_EQ(run.Events("fx", "right ").size(), 0u);
    auto wrong = run.Events("fx", "wrong ");
    ASSERT_EQ(wrong.size(), 1u) << run.output;
    EXPECT_NEAR(wrong[0].t, 7.0, 0.05);
    EXPECT_EQ(run.Events("active", "Heart1 false").size(), 1u);
}

// The language is read from the configuration at the title, so the run starts there and comes
// to the garden as a player does, from the end of stage 1.
TEST_F(Stage2Run, TheFrogSpeaksJapaneseWhenThatIsTheLanguage) {
    Write("data/GlobalSettingConfig.json",
          R"({"MusicVolume": 0.5, "SoundVolume": 0.5, "CurrentLanguage": "Japanese",
              "CurrentLanguageIndex": 1, "LanguageKeyList": ["English", "Japanese"],
              "LevelActiveList": []})");
    std::string script = "0.1 click-button ContinueButton\n3.0 tap-object Picture\n";
    for (const char* t :
         {"Key", "Apple", "AlarmClock", "Umbrella", "Teapot", "Book", "Guitar", "Glasses"})
        script += std::string("+0.2 tap-object ") + t + "\n";
    script += "+2.5 click-button NextButton\n";
    GlimwiseRun run = RunGlimwise(
        DataArg() + " --headless --fake-clock --seed 7 --trace --screen 1080x1920 --script " +
        Quote(Write("japanese.script", script + "12.0 tap " + kDialog + "\n+0.6 tap " + kDialog +
                                           "\n+0.6 tap " + kDialog + "\n+0.5 quit\n")));
    ASSERT_EQ(run.status, 0) << run.output;
    ASSERT_EQ(run.Events("scene-loaded", "Stage2 2").size(), 1u) << run.output;
    EXPECT_EQ(Only(GardenLines(run), "garden dialog: "),
              (std::vector<std::string>{"line 0 Japanese", "opened", "line 1 Japanese",
                                        "line 2 Japanese", "closed"}));
}
