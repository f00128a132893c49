/*
 * These tests drive the settings store through its static members: first run, reload, damaged
 * files, unusable default assets, change notices, language cycling and clearing. The store lives
 * in static memory while its file lies in the fixture's temporary directory, so Restart followed
 * by InitializeSetting plays the next start of the game. Volume and language changes write the
 * file themselves, but a level flag reaches it only with a later write such as SaveConfig. Writes
 * are counted from "config-write" trace lines, so a LogCapture has to exist before the action it
 * is to count.
 */
#include <filesystem>
#include <limits>
#include <vector>

#include "SettingsFixture.h"
#include "game/settings/MultiLanguageModel.h"

using game::GlobalSetting;

namespace {
using GlobalSettingTest = SettingsFixture;

// ordered_json keeps members in file order; the plain json type sorts its keys, which would hide a
// wrong order.
std::vector<std::string> Keys(const nlohmann::ordered_json& j) {
    std::vector<std::string> out;
    for (auto it = j.begin(); it != j.end(); ++it) out.push_back(it.key());
    return out;
}
}  // namespace

TEST_F(GlobalSettingTest, BeforeInitialisationReadersSeeThePlaceholderValues) {
    EXPECT_FALSE(GlobalSetting::IsInitialised());
    // The placeholder volume 1.0 differs from the asset's 0.5, so other tests can tell from the
    // volume whether the defaults were applied.
    EXPECT_FLOAT_EQ(GlobalSetting::MusicVolume, 1.0f);
    EXPECT_FLOAT_EQ(GlobalSetting::SoundVolume, 1.0f);
    EXPECT_EQ(GlobalSetting::CurrentLanguage, "English");
    EXPECT_TRUE(GlobalSetting::LevelActiveDic.Empty());
}

TEST_F(GlobalSettingTest, FirstRunAppliesTheAssetAndWritesTheFileInMemberOrder) {
    // Created before the first InitializeSetting, so that the write of the first run is counted.
    engine::LogCapture log;
    GlobalSetting::InitializeSetting();

    EXPECT_TRUE(GlobalSetting::IsInitialised());
    EXPECT_FLOAT_EQ(GlobalSetting::MusicVolume, 0.5f);
    EXPECT_FLOAT_EQ(GlobalSetting::SoundVolume, 0.5f);
    EXPECT_EQ(GlobalSetting::CurrentLanguage, "English");
    ASSERT_TRUE(std::filesystem::exists(ConfigPath()));
    EXPECT_EQ(CountTrace(log, "config-write"), 1);

    auto config = ReadConfig();
    std::vector<std::string> order{"MusicVolume",          "SoundVolume",     "CurrentLanguage",
                                   "CurrentLanguageIndex", "LanguageKeyList", "LevelActiveList"};
    EXPECT_EQ(Keys(config), order);
    // 0.5 has an exact binary form, so float and double agree and an exact comparison works.
    EXPECT_EQ(config["MusicVolume"], 0.5);
    EXPECT_EQ(config["LanguageKeyList"], (nlohmann::ordered_json{"English", "Japanese"}));
    EXPECT_TRUE(config["LevelActiveList"].is_array());
    EXPECT_TRUE(config["LevelActiveList"].empty());
    // Pretty-printed: one member per line.
    EXPECT_NE(ReadFile(ConfigPath()).find("\n  \"SoundVolume\""), std::string::npos);

    // The count below stays at 1, so the second call neither reloads nor writes.
    GlobalSetting::InitializeSetting();  // once per run
    EXPECT_EQ(CountTrace(log, "config-write"), 1);
}

TEST_F(GlobalSettingTest, VolumesLanguageAndLevelFlagsSurviveARestart) {
    GlobalSetting::InitializeSetting();
    GlobalSetting::ChangeMusicVolume(0.7f);
    GlobalSetting::ChangeSoundVolume(0.25f);
    GlobalSetting::NextLanguage();
    // Level2 goes in before Level1 so that insertion order and sorted order differ; the check
    // after the restart can then tell them apart.
    GlobalSetting::LevelActiveDic.Set("Level2", true);
    GlobalSetting::LevelActiveDic.Set("Level1", false);
    GlobalSetting::SaveConfig();
    EXPECT_EQ(ReadConfig()["MusicVolume"].dump(), "0.7");  // shortest form, not 0.69999...

    // The asset's list changed since: the file's own list still wins.
    Restart();
    // This asset would give French and a music volume of 0.9. Neither may appear, since a stored
    // file takes precedence over the asset.
    UseContentWithAsset(R"({"LanguagesKey": ["French"], "DefaultBackgroundMusic": 0.9})");
    GlobalSetting::InitializeSetting();
    EXPECT_FLOAT_EQ(GlobalSetting::MusicVolume, 0.7f);
    EXPECT_FLOAT_EQ(GlobalSetting::SoundVolume, 0.25f);
    EXPECT_EQ(GlobalSetting::CurrentLanguage, "Japanese");
    EXPECT_EQ(GlobalSetting::CurrentLanguageIndex(), 1);
    EXPECT_EQ(*GlobalSetting::LanguageKeys(), (std::vector<std::string>{"English", "Japanese"}));
    // A fatal check, because At(0) and At(1) below need both entries to exist.
    ASSERT_EQ(GlobalSetting::LevelActiveDic.Size(), 2u);
    EXPECT_EQ(GlobalSetting::LevelActiveDic.At(0).first, "Level2");  // order of first entry
    EXPECT_TRUE(GlobalSetting::LevelActiveDic.At(0).second);
    EXPECT_FALSE(GlobalSetting::LevelActiveDic.At(1).second);
}

TEST_F(GlobalSettingTest, AnUnreadableFileIsKeptAsideAndTheDefaultsApply) {
    struct Case {
        const char* what;
        const char* text;
    };
    // Each text fails at a different depth: broken syntax, a wrong top-level type, a wrong member
    // type, a wrong list element. The empty file exists without holding JSON, so it counts as
    // unreadable and not as a first run.
    const Case cases[] = {
        {"not JSON", "{\"MusicVolume\": 0.3,"},
        {"not an object", "[1, 2]"},
        {"a wrong member type", R"({"MusicVolume": "loud"})"},
        {"a bad level entry", R"({"LevelActiveList": [true]})"},
        {"an empty file", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        // Emptying the directory removes the previous case's kept copy; otherwise this one would
        // be stored as ".corrupt.1" and the name checked below would hold older text.
        std::filesystem::remove_all(m_dataDir);
        std::filesystem::create_directories(m_dataDir);
        WriteFile(ConfigPath(), c.text);
        engine::LogCapture log;
        GlobalSetting::InitializeSetting();

        EXPECT_TRUE(log.ContainsSubstring("unreadable configuration file"));
        EXPECT_EQ(ReadFile(ConfigPath() + ".corrupt"), c.text);  // nothing lost
        EXPECT_TRUE(GlobalSetting::IsInitialised());
        EXPECT_FLOAT_EQ(GlobalSetting::MusicVolume, 0.5f);
        // The file read here is a new one with the defaults, written in place of the one moved
        // aside.
        EXPECT_EQ(ReadConfig()["CurrentLanguage"], "English");
    }
}

// A number the store cannot hold refuses the whole file, as any unreadable file: it is kept
// aside, the defaults apply, and what is saved from then on is read back at the next start.
TEST_F(GlobalSettingTest, ANumberTheStoreCannotHoldMakesTheFileUnreadable) {
    struct Case {
        const char* member;
        const char* path;
    };
    // 1e39 fits a double but exceeds the largest float, about 3.4e38, and 1e400 exceeds a double
    // as well. 4294967297 is 2^32 + 1, which cut to 32 bits would become 1, a valid index into the
    // two languages, so only a range check can catch it. -3000000000 lies below the 32-bit minimum
    // of -2147483648, and 1.5 is no whole number. For the level entry the path names the list
    // element, not its Value.
    const Case cases[] = {
        {R"("MusicVolume": 1e39)", "at $.MusicVolume"},
        {R"("SoundVolume": -1e39)", "at $.SoundVolume"},
        {R"("MusicVolume": 1e400)", "at $.MusicVolume"},
        {R"("CurrentLanguageIndex": 4294967297)", "at $.CurrentLanguageIndex"},
        {R"("CurrentLanguageIndex": -3000000000)", "at $.CurrentLanguageIndex"},
        {R"("CurrentLanguageIndex": 1.5)", "at $.CurrentLanguageIndex"},
        {R"("CurrentLanguageIndex": 1e300)", "at $.CurrentLanguageIndex"},
        {R"("LevelActiveList": [{"Key": "Level1", "Value": 1e400}])", "at $.LevelActiveList[0]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        Restart();
        std::filesystem::remove_all(m_dataDir);
        std::filesystem::create_directories(m_dataDir);
        // Everything around the bad member is valid and differs from the defaults. If the store
        // took over the good members and skipped only the bad one, the language would be Japanese
        // and Level1 would be listed.
        const std::string text = std::string(R"({"CurrentLanguage": "Japanese",
            "LanguageKeyList": ["English", "Japanese"],
            "LevelActiveList": [{"Key": "Level1", "Value": true}], )") +
                                 c.member + "}";
        WriteFile(ConfigPath(), text);
        engine::LogCapture log;
        GlobalSetting::InitializeSetting();
        EXPECT_TRUE(log.ContainsSubstring("unreadable configuration file"));
        EXPECT_TRUE(log.ContainsSubstring(c.path));
        EXPECT_EQ(ReadFile(ConfigPath() + ".corrupt"), text);
        EXPECT_FLOAT_EQ(GlobalSetting::MusicVolume, 0.5f);
        EXPECT_EQ(GlobalSetting::CurrentLanguage, "English");
        EXPECT_EQ(GlobalSetting::CurrentLanguageIndex(), 0);
        EXPECT_TRUE(GlobalSetting::LevelActiveDic.Empty());

        // A stage cleared after the start: its flag is there at the next start.
        GlobalSetting::LevelActiveDic.Set("Level2", true);
        // Set changes memory only; this save puts the flag into the new file.
        GlobalSetting::SaveConfig();
        Restart();
        engine::LogCapture next;
        GlobalSetting::InitializeSetting();
        EXPECT_FALSE(next.ContainsSubstring("unreadable"));
        // A second kept copy would mean that the file just saved was refused in its turn.
        EXPECT_FALSE(std::filesystem::exists(ConfigPath() + ".corrupt.1"));
        // Find returns a pointer that is null for a key not listed, so it is tested before it is
        // read.
        const bool* unlocked = GlobalSetting::LevelActiveDic.Find("Level2");
        EXPECT_TRUE(unlocked && *unlocked);
    }
}

// The writer never puts down what the reader refuses: a volume that is not a finite number goes
// out as 1 (0 for minus infinity) and a language key that is not UTF-8 with its bad bytes
// replaced, each with an error line, so the next start reads the file and keeps the flags.
TEST_F(GlobalSettingTest, AValueTheFileCannotHoldIsWrittenAsOneItCanWithAnErrorLine) {
    GlobalSetting::InitializeSetting();
    GlobalSetting::LevelActiveDic.Set("Level2", true);
    engine::LogCapture log;
    // JSON has no notation for infinity or NaN, so the writer has to choose a number that the
    // reader accepts.
    GlobalSetting::ChangeMusicVolume(std::numeric_limits<float>::infinity());
    EXPECT_TRUE(log.ContainsSubstring("MusicVolume"));
    EXPECT_EQ(ReadConfig()["MusicVolume"], 1);
    GlobalSetting::ChangeSoundVolume(-std::numeric_limits<float>::infinity());
    EXPECT_EQ(ReadConfig()["SoundVolume"], 0);
    GlobalSetting::ChangeSoundVolume(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(ReadConfig()["SoundVolume"], 1);
    // 0xE7 announces a three-byte UTF-8 sequence, but the string ends there. The invalid byte
    // becomes EF BF BD, the UTF-8 form of the replacement character U+FFFD.
    GlobalSetting::ChangeCurrentLanguage("Fran\xe7");
    EXPECT_TRUE(log.ContainsSubstring("CurrentLanguage"));
    EXPECT_EQ(ReadConfig()["CurrentLanguage"], "Fran\xEF\xBF\xBD");
    // The replacements are reported as errors and the writes as traces; a line at another level
    // fails the test.
    for (auto& line : log.Lines())
        EXPECT_TRUE(line.level == engine::LogLevel::Trace || line.level == engine::LogLevel::Error)
            << line.text;

    Restart();
    engine::LogCapture next;
    GlobalSetting::InitializeSetting();
    EXPECT_FALSE(next.ContainsSubstring("unreadable"));
    // Both volumes come back as 1: music from plus infinity, sound from NaN, which was the last
    // value written over the earlier 0.
    EXPECT_FLOAT_EQ(GlobalSetting::MusicVolume, 1.0f);
    EXPECT_FLOAT_EQ(GlobalSetting::SoundVolume, 1.0f);
    const bool* unlocked = GlobalSetting::LevelActiveDic.Find("Level2");
    EXPECT_TRUE(unlocked && *unlocked);
}

// What the writer puts down for any finite float, its next start reads back as that float.
TEST_F(GlobalSettingTest, EveryFiniteVolumeSurvivesARestart) {
    // The extremes of the float range, the smallest positive value, and two fractions with no
    // exact binary form, where too few written digits would give back a neighbouring float.
    for (float volume : {std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest(),
                         std::numeric_limits<float>::denorm_min(), 0.1f, 1.0f / 3}) {
        SCOPED_TRACE(volume);
        Restart();
        GlobalSetting::InitializeSetting();
        GlobalSetting::ChangeMusicVolume(volume);
        Restart();
        engine::LogCapture log;
        GlobalSetting::InitializeSetting();
        EXPECT_FALSE(log.ContainsSubstring("unreadable")) << ReadFile(ConfigPath());
        // EXPECT_EQ and not EXPECT_FLOAT_EQ, which lets values a few representable steps apart
        // pass; here the very same float must return.
        EXPECT_EQ(GlobalSetting::MusicVolume, volume);
    }
}

TEST_F(GlobalSettingTest, ASecondCorruptFileDoesNotOverwriteTheFirstKeptCopy) {
    WriteFile(ConfigPath(), "first");
    GlobalSetting::InitializeSetting();
    Restart();
    // The first start has replaced the bad file with a readable one, so it is damaged again here.
    // The first copy holds the name ".corrupt", and the second must move on to ".corrupt.1".
    WriteFile(ConfigPath(), "second");
    GlobalSetting::InitializeSetting();
    EXPECT_EQ(ReadFile(ConfigPath() + ".corrupt"), "first");
    EXPECT_EQ(ReadFile(ConfigPath() + ".corrupt.1"), "second");
}

TEST_F(GlobalSettingTest, ASaveBeforeInitialisationKeepsTheStoredFile) {
    WriteFile(ConfigPath(), R"({"MusicVolume": 0.2, "SoundVolume": 0.4,
        "CurrentLanguage": "Japanese", "CurrentLanguageIndex": 1,
        "LanguageKeyList": ["English", "Japanese"],
        "LevelActiveList": [{"Key": "Level1", "Value": true}]})");
    // A stage cleared without the title screen having started the store.
    GlobalSetting::LevelActiveDic.Set("Level2", true);
    // The store has not read its file yet and memory holds the placeholders. The save has to load
    // the stored values first and add the new flag to them; writing memory as it stands would put
    // volume 1.0 and English over the player's settings.
    GlobalSetting::SaveConfig();

    auto config = ReadConfig();
    EXPECT_EQ(config["MusicVolume"], 0.2);
    EXPECT_EQ(config["CurrentLanguage"], "Japanese");
    // The stored Level1 comes first and Level2, set before the load, follows it.
    EXPECT_EQ(config["LevelActiveList"],
              (nlohmann::ordered_json::parse(
                  R"([{"Key": "Level1", "Value": true}, {"Key": "Level2", "Value": true}])")));
    EXPECT_TRUE(GlobalSetting::IsInitialised());
}

TEST_F(GlobalSettingTest, AMissingOrUnusableAssetIsAnErrorAndNothingIsWritten) {
    struct Case {
        const char* asset;
        const char* expected;
    };
    // An empty string stands for no asset file at all. Index 3 is outside a list of one language.
    // 1e39 parses as a double and fails on the way to float, whereas -1e400 already fails in the
    // parser, hence the two message forms. 4294967296 is 2^32 and would wrap to 0, and 0.5 would
    // be cut to 0; both would then pass as valid indexes.
    for (const Case& c :
         {Case{"", "GlimwiseSetting/DefaultGlimwiseSetting"},
          Case{R"({"LanguagesKey": []})", "GlimwiseSetting/DefaultGlimwiseSetting"},
          Case{R"({"LanguagesKey": ["English"], "DefaultLanguagesIndex": 3})",
               "GlimwiseSetting/DefaultGlimwiseSetting"},
          // Numbers the settings cannot hold: never an infinite volume or a wrapped index.
          Case{R"({"LanguagesKey": ["English"], "DefaultBackgroundMusic": 1e39})",
               "DefaultGlimwiseSetting.json, at $.DefaultBackgroundMusic"},
          Case{R"({"LanguagesKey": ["English"], "DefaultSoundFxMusic": -1e400})",
               "DefaultGlimwiseSetting.json: not valid JSON: at $.DefaultSoundFxMusic"},
          Case{R"({"LanguagesKey": ["English"], "DefaultLanguagesIndex": 4294967296})",
               "DefaultGlimwiseSetting.json, at $.DefaultLanguagesIndex"},
          Case{R"({"LanguagesKey": ["English"], "DefaultLanguagesIndex": 0.5})",
               "DefaultGlimwiseSetting.json, at $.DefaultLanguagesIndex"}}) {
        SCOPED_TRACE(c.asset);
        Restart();
        UseContentWithAsset(c.asset);
        engine::LogCapture log;
        GlobalSetting::InitializeSetting();
        EXPECT_TRUE(log.ContainsSubstring(c.expected));
        // A failed start leaves the store uninitialised with the placeholder values in force.
        EXPECT_FALSE(GlobalSetting::IsInitialised());
        EXPECT_FLOAT_EQ(GlobalSetting::MusicVolume, 1.0f);
        EXPECT_EQ(GlobalSetting::CurrentLanguage, "English");

        GlobalSetting::ChangeMusicVolume(0.3f);  // still takes effect in memory
        EXPECT_FLOAT_EQ(GlobalSetting::MusicVolume, 0.3f);
        // A file written now would hold placeholder values, and a later start would take them for
        // stored settings.
        EXPECT_FALSE(std::filesystem::exists(ConfigPath()));
    }
}

TEST_F(GlobalSettingTest, ChangesStoreThenNotifyThenWrite) {
    GlobalSetting::InitializeSetting();
    // Created after InitializeSetting, so the write of the first run is not in the counts below.
    engine::LogCapture log;
    std::vector<std::string> seen;
    // The listener checks the order from the inside: the new volume is already readable, and no
    // write has been traced yet.
    GlobalSetting::MusicChangeAction.AddListener([&](float v) {
        EXPECT_FLOAT_EQ(GlobalSetting::MusicVolume, v);
        EXPECT_EQ(CountTrace(log, "config-write"), 0);
        seen.push_back("music");
    });
    GlobalSetting::SoundChangeAction.AddListener([&](float) { seen.push_back("sound"); });
    GlobalSetting::LanguageChangeAction.AddListener(
        [&](const std::string& key) { seen.push_back(key); });

    GlobalSetting::ChangeMusicVolume(0.1f);
    GlobalSetting::ChangeSoundVolume(0.2f);
    GlobalSetting::ChangeCurrentLanguage("Japanese");
    EXPECT_EQ(seen, (std::vector<std::string>{"music", "sound", "Japanese"}));
    // One write for each of the three changes.
    EXPECT_EQ(CountTrace(log, "config-write"), 3);
}

TEST_F(GlobalSettingTest, LanguageCyclingWrapsBothWaysAndAlwaysNotifiesAndSaves) {
    GlobalSetting::InitializeSetting();
    engine::LogCapture log;
    std::vector<std::string> seen;
    GlobalSetting::LanguageChangeAction.AddListener(
        [&](const std::string& key) { seen.push_back(key); });

    // With two languages the index goes 0 to 1 by wrapping backwards, then 1 to 0 by wrapping
    // forwards.
    GlobalSetting::PrevLanguage();  // from index 0 to the last
    EXPECT_EQ(GlobalSetting::CurrentLanguageIndex(), 1);
    GlobalSetting::NextLanguage();  // from the last to 0
    EXPECT_EQ(GlobalSetting::CurrentLanguageIndex(), 0);
    EXPECT_EQ(seen, (std::vector<std::string>{"Japanese", "English"}));
    EXPECT_EQ(CountTrace(log, "config-write"), 2);

    // An unknown key is stored and announced; cycling goes on from the old index.
    GlobalSetting::ChangeCurrentLanguage("Klingon");
    EXPECT_EQ(GlobalSetting::CurrentLanguage, "Klingon");
    EXPECT_EQ(GlobalSetting::CurrentLanguageIndex(), 0);
    // Klingon left the index at 0, so the next step lands on 1, Japanese.
    GlobalSetting::NextLanguage();
    EXPECT_EQ(GlobalSetting::CurrentLanguage, "Japanese");
}

TEST_F(GlobalSettingTest, AnIndexOutsideTheStoredListStillCyclesSafely) {
    // A stored index is taken as it is; a step that leaves the list wraps to its other end.
    struct Case {
        const char* index;
        bool next;
        const char* language;
        int newIndex;
    };
    // The step is taken first and its result is then brought into the list. -7 + 1 = -6 is below
    // 0, so the last entry, B, is chosen; 9 - 1 = 8 is past the end, so the first, A. At the two
    // int limits a plain step outwards would overflow, yet the result must be the same as for any
    // other index on that side.
    for (const Case& c : {Case{"-7", true, "B", 1}, Case{"9", false, "A", 0},
                          Case{"2147483647", true, "A", 0}, Case{"2147483647", false, "A", 0},
                          Case{"-2147483648", false, "B", 1}, Case{"-2147483648", true, "B", 1}}) {
        SCOPED_TRACE(std::string(c.index) + (c.next ? " then Next" : " then Prev"));
        Restart();
        // The other members are left out; a file with only some of them is still accepted.
        WriteFile(ConfigPath(), std::string(R"({"CurrentLanguageIndex": )") + c.index +
                                    R"(, "LanguageKeyList": ["A", "B"]})");
        GlobalSetting::InitializeSetting();
        c.next ? GlobalSetting::NextLanguage() : GlobalSetting::PrevLanguage();
        EXPECT_EQ(GlobalSetting::CurrentLanguage, c.language);
        EXPECT_EQ(GlobalSetting::CurrentLanguageIndex(), c.newIndex);
        EXPECT_EQ(ReadConfig()["CurrentLanguageIndex"], c.newIndex);
    }
}

TEST_F(GlobalSettingTest, ClearConfigDeletesTheFileAndRestoresDefaultsSilently) {
    GlobalSetting::InitializeSetting();
    GlobalSetting::ChangeMusicVolume(0.9f);
    GlobalSetting::NextLanguage();
    GlobalSetting::LevelActiveDic.Set("Level1", true);
    // Set does not write, so this save is what puts Level1 into the file that is then cleared.
    GlobalSetting::SaveConfig();
    int notified = 0;
    GlobalSetting::MusicChangeAction.AddListener([&](float) { ++notified; });
    GlobalSetting::LanguageChangeAction.AddListener([&](const std::string&) { ++notified; });

    GlobalSetting::ClearConfig();
    EXPECT_FALSE(std::filesystem::exists(ConfigPath()));
    EXPECT_TRUE(GlobalSetting::LevelActiveDic.Empty());
    EXPECT_FLOAT_EQ(GlobalSetting::MusicVolume, 0.5f);
    EXPECT_EQ(GlobalSetting::CurrentLanguage, "English");
    // Listeners hear nothing of a clear, so anything that follows the settings through them keeps
    // its old value until the next change.
    EXPECT_EQ(notified, 0);

    // A change after the clear writes a complete file again. Music at 0.5 and the empty level list
    // show that none of the old values were left in memory to be written back.
    GlobalSetting::ChangeSoundVolume(0.1f);
    auto config = ReadConfig();
    EXPECT_EQ(config["SoundVolume"], 0.1);
    EXPECT_EQ(config["MusicVolume"], 0.5);
    EXPECT_TRUE(config["LevelActiveList"].empty());
}

TEST_F(GlobalSettingTest, ALevelKeyListedTwiceLoadsAsOneEntryWithTheLaterValue) {
    WriteFile(ConfigPath(), R"({"LanguageKeyList": ["English"], "LevelActiveList": [
        {"Key": "L", "Value": true}, {"Key": "M", "Value": true}, {"Key": "L", "Value": false}]})");
    GlobalSetting::InitializeSetting();
    // The second L overwrites the value of the first but keeps its place: L is at 0 with false and
    // M follows at 1.
    ASSERT_EQ(GlobalSetting::LevelActiveDic.Size(), 2u);
    EXPECT_EQ(GlobalSetting::LevelActiveDic.At(0).first, "L");
    EXPECT_FALSE(GlobalSetting::LevelActiveDic.At(0).second);
}

TEST_F(GlobalSettingTest, DefaultLanguageKeyMakesOneRecordPerLanguage) {
    // No InitializeSetting comes before this call, so the language list must be available without
    // it.
    auto models = GlobalSetting::GetDefaultLanguageKey<game::MultiLanguageTextModel>();
    ASSERT_EQ(models.size(), 2u);
    EXPECT_EQ(models[0].LanguageKey, "English");
    EXPECT_EQ(models[1].LanguageKey, "Japanese");
    EXPECT_EQ(models[1].Value, "");
}
