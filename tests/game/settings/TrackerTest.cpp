/*
 * Checks the components that follow the game's static settings: text, image and clip trackers for
 * the language, and two volume trackers. A test describes its objects as JSON and passes them to
 * Load, which builds a fresh scene with a settings asset, art and clips, optionally writes a
 * stored config file, and runs the first frame. From there the tests change GlobalSetting directly
 * and read the labels, images or sources back, mostly without another frame, because a change has
 * to arrive within the call that makes it. As the settings are static, they are reset around each
 * test, and a test that loads twice resets them itself in between.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UIImage.h"
#include "game/settings/GlobalSetting.h"
#include "game/settings/MultiLanguageTextTracker.h"
#include "support/SceneFixture.h"
#include "support/TinyAssets.h"

namespace {

using Json = nlohmann::json;

// Builds an array rather than an object keyed by language, so the order and repeated keys survive.
// The test with two "English" records depends on that.
Json Texts(const std::vector<std::pair<std::string, std::string>>& records) {
    Json out = Json::array();
    for (const auto& [key, value] : records)
        out.push_back({{"LanguageKey", key}, {"Value", value}});
    return out;
}

// The id equals the name, so one string serves both scene references and lookups. The parent
// "canvas" is not part of the result: Load adds it, so a label only works in a scene made there.
Json Label(const std::string& name, const std::string& text, const Json& records,
           bool active = true) {
    // nlohmann turns a brace list into an object only if its elements are all pairs that start
    // with a string. Hence the doubled braces round {"type", "LayoutRect"}: they make a one-field
    // object, and the list of such objects becomes the components array.
    return {{"name", name},
            {"id", name},
            {"parent", "canvas"},
            {"active", active},
            {"components",
             {{{"type", "LayoutRect"}},
              {{"type", "TextLabel"}, {"text", text}},
              {{"type", "MultiLanguageTextTracker"}, {"LanguageValue", records}}}}};
}

const Json kBoth = Texts({{"English", "Next"}, {"Japanese", "つぎへ"}});

class TrackerTest : public ::testing::Test {
protected:
    // Reset before as well as after, so a test does not depend on whoever touched the static
    // settings earlier in the same process.
    void SetUp() override {
        engine::Log::SetEcho(false);
        game::GlobalSetting::ResetForTests();
    }
    void TearDown() override { game::GlobalSetting::ResetForTests(); }

    // A scene of the given objects under a canvas, with a settings asset of two languages.
    void Load(Json objects, const std::string& storedLanguage = "", bool step = true) {
        // emplace destroys a scene left from an earlier Load before it builds the new one, so a
        // test may load twice. It has to come first, since ConfigPath asks m_scene for its data
        // directory.
        m_scene.emplace();
        // The default volumes 0.5 and 0.25 differ from the 0.3 and 0.6 of the stored file below,
        // so a volume read back tells which of the two it came from.
        m_scene->WriteContent("resources/GlimwiseSetting/DefaultGlimwiseSetting.json",
                              R"({ "DefaultBackgroundMusic": 0.5, "DefaultSoundFxMusic": 0.25,
                                   "LanguagesKey": ["English", "Japanese"] })");
        // One picture and one clip per language, under the paths that the image and clip test puts
        // in its records, such as art/ja.png.
        for (const char* art : {"en", "ja"}) {
            m_scene->WriteContent(std::string("art/") + art + ".png", testsupport::TinyPng());
            m_scene->WriteContent(std::string("audio/") + art + ".wav",
                                  testsupport::SilentWav(0.1f));
        }
        // Written before the scene loads, because the trackers read the store while they are
        // created. The temporary stream closes at the end of the statement, so the file is
        // complete by then. The index has to match the position in LanguageKeyList: "Japanese"
        // gives 1, anything else 0. With no stored language no file is written, which makes it a
        // first run.
        if (!storedLanguage.empty())
            std::ofstream(ConfigPath()) << Json{
                {"MusicVolume", 0.3},
                {"SoundVolume", 0.6},
                {"CurrentLanguage", storedLanguage},
                {"CurrentLanguageIndex", storedLanguage == "Japanese" ? 1 : 0},
                {"LanguageKeyList", {"English", "Japanese"}},
                {"LevelActiveList",
                 Json::array()}}.dump();
        // Label objects name "canvas" as their parent, so the canvas joins whatever the test
        // passes in.
        objects.insert(
            objects.begin(),
            Json{{"id", "canvas"}, {"name", "Canvas"}, {"components", {{{"type", "Canvas"}}}}});
        auto loaded = m_scene->Load(Json{{"objects", objects}}.dump());
        // ASSERT macros need a function returning void, so Load cannot hand back the result and
        // reports the loader's error text here instead.
        ASSERT_TRUE(loaded) << loaded.ErrorText();
        // Without the step a test can look at the state between the creation of the objects and
        // their first frame.
        if (step) m_scene->Step();
    }
    SceneFixture& Scene() { return *m_scene; }
    std::string Text(const std::string& name) {
        return Scene().Get<engine::TextLabel>(name).Text();
    }
    std::string ConfigPath() const { return m_scene->DataDir() + "/GlobalSettingConfig.json"; }
    // Reads the file anew on each call, so it shows what is on disk at that moment and not what
    // the settings hold in memory. A file without the key gives an empty string; a missing or
    // empty file makes the parser throw.
    std::string StoredLanguage() const {
        std::ifstream in(ConfigPath());
        std::stringstream ss;
        ss << in.rdbuf();
        return Json::parse(ss.str()).value("CurrentLanguage", "");
    }

    std::optional<SceneFixture> m_scene;
};

}  // namespace

TEST_F(TrackerTest, LabelsShowTheStoredLanguageAndFollowEveryChange) {
    Load({Label("Next", "Next", kBoth),
          Label("Title", "Title", Texts({{"English", "Title"}, {"Japanese", "タイトル"}}))},
         "Japanese", false);
    // The scene was opened without the title screen: the trackers load the store as they are
    // created, before any behaviour's first frame reads it.
    EXPECT_TRUE(game::GlobalSetting::IsInitialised());
    EXPECT_EQ(game::GlobalSetting::CurrentLanguage, "Japanese");
    Scene().Step();
    EXPECT_EQ(Text("Next"), "つぎへ");
    EXPECT_EQ(Text("Title"), "タイトル");

    // Japanese is the last of the two languages, so the step forward wraps round to English. The
    // labels are read without a frame in between: the change reaches them inside the call.
    game::GlobalSetting::NextLanguage();
    EXPECT_EQ(Text("Next"), "Next");
    EXPECT_EQ(Text("Title"), "Title");
    game::GlobalSetting::ChangeCurrentLanguage("Japanese");
    EXPECT_EQ(Text("Next"), "つぎへ");
}

// "French" is not among the asset's languages, yet the change goes through: each tracker looks for
// a record, finds none, logs its object's name and leaves the label alone.
TEST_F(TrackerTest, AMissingLanguageLogsAndKeepsTheTextAndTheFirstRecordOfAKeyWins) {
    Load({Label("Banner", "Hello", Texts({{"English", "Hello"}, {"Japanese", "こんにちは"}})),
          Label("Twice", "-", Texts({{"English", "first"}, {"English", "second"}}))});
    EXPECT_EQ(Text("Twice"), "first");
    // Drops the lines of the load, so those found below belong to the change to French.
    Scene().Log().Clear();
    game::GlobalSetting::ChangeCurrentLanguage("French");
    EXPECT_TRUE(Scene().LogHas(engine::LogLevel::Info, "Banner not containFrench"));
    EXPECT_TRUE(Scene().LogHas(engine::LogLevel::Info, "Twice not containFrench"));
    EXPECT_EQ(Text("Banner"), "Hello");
    EXPECT_EQ(Text("Twice"), "first");

    // At the first frame, a label without the current language keeps its scene-data text.
    game::GlobalSetting::ResetForTests();
    // The expected line names English, so the French set above must not carry over into this load;
    // that is why the settings are reset first.
    Load({Label("Only", "As written", Texts({{"Japanese", "日本語"}}))});
    EXPECT_EQ(Text("Only"), "As written");
    EXPECT_TRUE(Scene().LogHas(engine::LogLevel::Info, "Only not containEnglish"));
}

TEST_F(TrackerTest, EveryEnabledTrackerChangesInTheSameCallBeforeTheFileIsWritten) {
    Load({Label("A", "Next", kBoth), Label("B", "Next", kBoth),
          Label("Hidden", "Next", kBoth, false), Label("C", "Next", kBoth)});
    ASSERT_EQ(StoredLanguage(), "English");  // the first run wrote the file

    // Subscribed after every tracker, so it runs last: the labels have changed, the file not yet.
    std::vector<std::string> seen;
    // The listener holds references to the local vector and the fixture, so no language change may
    // run once the test body has ended. Reading the file inside the callback is what shows the
    // order: the labels already hold the new text while the file still says English.
    game::GlobalSetting::LanguageChangeAction.AddListener([&](const std::string&) {
        seen = {Text("A"), Text("B"), Text("C"), Text("Hidden"), StoredLanguage()};
    });
    Scene().Log().Clear();
    game::GlobalSetting::ChangeCurrentLanguage("Japanese");
    EXPECT_EQ(seen, (std::vector<std::string>{"つぎへ", "つぎへ", "つぎへ", "Next", "English"}));
    EXPECT_EQ(StoredLanguage(), "Japanese");
    EXPECT_EQ(Text("Hidden"), "Next");  // never enabled: not subscribed, nothing shown
}

// "Odd" has no Japanese record, so each refresh in Japanese writes one log line. Counting those
// lines counts the refreshes, which the text alone could not show.
TEST_F(TrackerTest, AHiddenLabelMissesTheChangeAndShowsTheLanguageWhenShownAgain) {
    Load({Label("Next", "Next", kBoth), Label("Odd", "Odd", Texts({{"English", "Odd"}}))});
    Scene().Object("Next").SetActive(false);
    Scene().Object("Odd").SetActive(false);
    Scene().Log().Clear();
    game::GlobalSetting::ChangeCurrentLanguage("Japanese");
    EXPECT_EQ(Text("Next"), "Next");  // not subscribed while hidden
    EXPECT_FALSE(Scene().LogHas(engine::LogLevel::Info, "Odd not containJapanese"));

    // No frame runs between the activation and the checks: the label has to catch up while it is
    // being enabled, or it would show the old language for a moment.
    Scene().Object("Next").SetActive(true);
    Scene().Object("Odd").SetActive(true);
    EXPECT_EQ(Text("Next"), "つぎへ");  // a panel opened again is never in the old language
    EXPECT_EQ(Scene().Log().Count(engine::LogLevel::Info, "Odd not containJapanese"), 1);
    Scene().Object("Odd").SetActive(false);
    Scene().Object("Odd").SetActive(true);  // nothing changed meanwhile: no refresh, no line
    EXPECT_EQ(Scene().Log().Count(engine::LogLevel::Info, "Odd not containJapanese"), 1);

    // Both objects are active again, so the change arrives through the subscription, not through
    // the catch-up on enabling.
    game::GlobalSetting::ChangeCurrentLanguage("English");
    EXPECT_EQ(Text("Next"), "Next");
    // The component switched off the same way.
    Scene().Get<game::MultiLanguageTextTracker>("Next").SetEnabled(false);
    game::GlobalSetting::ChangeCurrentLanguage("Japanese");
    EXPECT_EQ(Text("Next"), "Next");
    Scene().Get<game::MultiLanguageTextTracker>("Next").SetEnabled(true);
    EXPECT_EQ(Text("Next"), "つぎへ");
}

// The tracker remembers the arguments of the last ShowFormat and fills them into the record of the
// current language. With {"2"}, "x{0}" gives "x2", and the change to Japanese gives "のこり2" without
// a new call.
TEST_F(TrackerTest, FormatsComeFromTheTrackedTextAndKeepTheirArgumentsAcrossChanges) {
    Load({Label("Count", "x3", Texts({{"English", "x{0}"}, {"Japanese", "のこり{0}"}})),
          Label("Caption", "Tap", Texts({{"English", "Tap"}, {"Japanese", "タップ"}})),
          Label("Plain", "x0", Json::array())});
    auto* count = &Scene().Get<engine::TextLabel>("Count");
    game::MultiLanguageTextTracker::ShowFormat(count, "x{0}", {"2"});
    EXPECT_EQ(Text("Count"), "x2");
    game::GlobalSetting::ChangeCurrentLanguage("Japanese");
    EXPECT_EQ(Text("Count"), "のこり2");
    // A language the tracker lacks: the code's format, so the number is never a stale one.
    game::GlobalSetting::ChangeCurrentLanguage("French");
    game::MultiLanguageTextTracker::ShowFormat(count, "x{0}", {"1"});
    EXPECT_EQ(Text("Count"), "x1");
    // The argument remembered is the "1" given while the language was French, so even a call that
    // fell back to the code's format has to update it.
    game::GlobalSetting::ChangeCurrentLanguage("Japanese");
    EXPECT_EQ(Text("Count"), "のこり1");

    // A label whose format changes hands its tracker the formats of every language.
    const std::vector<game::MultiLanguageTextModel> formats = {
        {{"English"}, "Stage {0} is coming soon"}, {{"Japanese"}, "ステージ{0}はじゅんびちゅう"}};
    // Caption's own records have no placeholder. The formats passed here replace them, which is
    // why the later change to English shows "Stage 7 is coming soon" and not "Tap".
    game::MultiLanguageTextTracker::ShowFormat(&Scene().Get<engine::TextLabel>("Caption"), formats,
                                               "Stage {0} is coming soon", {"7"});
    EXPECT_EQ(Text("Caption"), "ステージ7はじゅんびちゅう");
    game::GlobalSetting::ChangeCurrentLanguage("English");
    EXPECT_EQ(Text("Caption"), "Stage 7 is coming soon");

    // Without records the fallback format is used.
    game::MultiLanguageTextTracker::ShowFormat(&Scene().Get<engine::TextLabel>("Plain"), "x{0}",
                                               {"1"});
    EXPECT_EQ(Text("Plain"), "x1");
    // "{0}" and "{1}" become a and b. "{2}" has no argument, "{x}" is no number and the last brace
    // never closes, so these three stay as written.
    EXPECT_EQ(game::MultiLanguageTextTracker::Fill("{0}/{1} {2} {x} {", {"a", "b"}),
              "a/b {2} {x} {");
}

TEST_F(TrackerTest, ImagesAndClipsFollowTheLanguage) {
    // Describes an object with the followed component first and its tracker after it. The records
    // point at the files Load wrote, for example folder "art/" and ext ".png" give art/en.png and
    // art/ja.png.
    auto tracked = [](const std::string& name, const std::string& component,
                      const std::string& tracker, const std::string& folder,
                      const std::string& ext) {
        Json records = Json::array({{{"LanguageKey", "English"}, {"Value", folder + "en" + ext}},
                                    {{"LanguageKey", "Japanese"}, {"Value", folder + "ja" + ext}}});
        // The image starts with the English sprite and the source with no clip, so the Japanese
        // asset expected after the load can only come from the tracker.
        Json first = component == "UIImage"
                         ? Json{{"type", "UIImage"}, {"sprite", folder + "en" + ext}}
                         : Json{{"type", "AudioSource"}};
        return Json{
            {"name", name},
            {"id", name},
            {"parent", "canvas"},
            {"components",
             {{{"type", "LayoutRect"}}, first, {{"type", tracker}, {"LanguageValue", records}}}}};
    };
    Load({tracked("Sign", "UIImage", "MultiLanguageImageTracker", "art/", ".png"),
          tracked("Voice", "AudioSource", "MultiLanguageAudioTracker", "audio/", ".wav")},
         "Japanese");
    EXPECT_EQ(Scene().Get<engine::UIImage>("Sign").GetSprite().Path(), "art/ja.png");
    EXPECT_EQ(Scene().Get<engine::AudioSource>("Voice").Clip().Path(), "audio/ja.wav");
    game::GlobalSetting::ChangeCurrentLanguage("English");
    EXPECT_EQ(Scene().Get<engine::UIImage>("Sign").GetSprite().Path(), "art/en.png");
    EXPECT_EQ(Scene().Get<engine::AudioSource>("Voice").Clip().Path(), "audio/en.wav");
    // As with texts, a language without a record leaves the asset that was shown last, here the
    // English one.
    game::GlobalSetting::ChangeCurrentLanguage("French");
    EXPECT_TRUE(Scene().LogHas(engine::LogLevel::Info, "Sign not containFrench"));
    EXPECT_EQ(Scene().Get<engine::UIImage>("Sign").GetSprite().Path(), "art/en.png");
}

TEST_F(TrackerTest, VolumesFollowTheStoreAndCatchUpWhenEnabledAgain) {
    // The volume 0.9 matches neither the stored values nor the asset's defaults, so a tracker that
    // did nothing would be noticed at once.
    auto source = [](const std::string& name, const std::string& tracker) {
        return Json{
            {"name", name},
            {"id", name},
            {"components", {{{"type", "AudioSource"}, {"volume", 0.9}}, {{"type", tracker}}}}};
    };
    Load({source("Music", "MusicVolumeTracker"), source("Fx", "SoundVolumeTracker"),
          source("Music2", "MusicVolumeTracker")},
         "English");
    auto volume = [&](const char* name) { return Scene().Get<engine::AudioSource>(name).Volume(); };
    EXPECT_FLOAT_EQ(volume("Music"), 0.3f);  // from the stored file
    EXPECT_FLOAT_EQ(volume("Fx"), 0.6f);

    game::GlobalSetting::ChangeMusicVolume(0.7f);
    game::GlobalSetting::ChangeSoundVolume(0.2f);
    EXPECT_FLOAT_EQ(volume("Music"), 0.7f);
    EXPECT_FLOAT_EQ(volume("Fx"), 0.2f);  // each follows its own volume only
    EXPECT_FLOAT_EQ(volume("Music2"), 0.7f);

    // Disabled, it keeps the last volume it received; enabled again, it takes the stored one
    // and follows again.
    Scene().Object("Music").SetActive(false);
    game::GlobalSetting::ChangeMusicVolume(0.1f);
    EXPECT_FLOAT_EQ(volume("Music"), 0.7f);
    EXPECT_FLOAT_EQ(volume("Music2"), 0.1f);
    Scene().Object("Music").SetActive(true);
    EXPECT_FLOAT_EQ(volume("Music"), 0.1f);
    game::GlobalSetting::ChangeMusicVolume(0.4f);
    EXPECT_FLOAT_EQ(volume("Music"), 0.4f);
    // Music and Music2 make two. A subscription of Music left over from before it was disabled
    // would make three.
    EXPECT_EQ(game::GlobalSetting::MusicChangeAction.RuntimeCount(), 2u);  // subscribed once each
}
