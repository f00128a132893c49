/*
 * Checks the preferences store and the file helpers below it against real files in the fixture's
 * data directory. Prefs calls change values in memory and Save writes them to prefs.json, so the
 * persistence checks call env.Restart() before reading back; without it a read could be answered
 * from memory and prove nothing about the file. The log held by the fixture is the second witness:
 * it tells a save, a failed save and a damaged file apart.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/storage/Files.h"
#include "engine/storage/Prefs.h"
#include "support/SceneFixture.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {
void WriteFile(const std::string& path, const std::string& text) {
    // The stream is a temporary, so it is flushed and closed when this statement ends and the
    // whole text is written before a following Restart. Binary mode keeps the bytes as given.
    std::ofstream(path, std::ios::binary) << text;
}
std::string ReadFile(const std::string& path) {
    return Files::ReadText(path).Value();
}
}  // namespace

TEST(Prefs, ValuesSurviveSaveAndReloadWithTheirTypes) {
    SceneFixture env;
    EXPECT_FALSE(Prefs::HasKey("HintCount"));
    EXPECT_EQ(Prefs::GetInt("HintCount", 3), 3);
    EXPECT_EQ(Prefs::GetString("LAST_GAME_SCENE"), "");
    // The lowest int is written as a difference because 2147483648 on its own does not fit an int.
    Prefs::SetInt("HintCount", -2147483647 - 1);
    Prefs::SetInt("AD_COUNTER", 5);
    Prefs::SetString("LAST_GAME_SCENE", "Stage7 \"quoted\" ステージ");
    EXPECT_FALSE(fs::exists(Prefs::FilePath()));  // memory only until Save
    ASSERT_TRUE(Prefs::Save());
    EXPECT_TRUE(env.Log().ContainsSubstring("prefs-save"));

    env.Restart();
    EXPECT_EQ(Prefs::GetInt("HintCount"), -2147483647 - 1);
    EXPECT_EQ(Prefs::GetString("LAST_GAME_SCENE"), "Stage7 \"quoted\" ステージ");
    // A key read with the other type gives the default.
    EXPECT_EQ(Prefs::GetString("AD_COUNTER", "none"), "none");
    EXPECT_EQ(Prefs::GetInt("LAST_GAME_SCENE", 9), 9);
    Prefs::SetString("AD_COUNTER", "now a string");  // one value per key
    // The string took the place of the int 5 saved earlier, so the int read falls back to -1.
    EXPECT_EQ(Prefs::GetInt("AD_COUNTER", -1), -1);

    Prefs::DeleteKey("HintCount");
    EXPECT_FALSE(Prefs::HasKey("HintCount"));
    Prefs::DeleteAll();
    EXPECT_FALSE(Prefs::HasKey("LAST_GAME_SCENE"));
    ASSERT_TRUE(Prefs::Save());
    env.Restart();
    // AD_COUNTER was in the file of the first Save; its absence now shows that the emptied store
    // was written over it.
    EXPECT_FALSE(Prefs::HasKey("AD_COUNTER"));
}

TEST(Prefs, SaveReplacesTheFileAtomicallyAndLeavesNoTemporaryFiles) {
    SceneFixture env;
    Prefs::SetInt("A", 1);
    ASSERT_TRUE(Prefs::Save());
    Prefs::SetInt("A", 2);
    ASSERT_TRUE(Prefs::Save());
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(env.DataDir()))
        names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"prefs.json"});
    env.Restart();
    EXPECT_EQ(Prefs::GetInt("A"), 2);
}

TEST(Prefs, AFailedSaveKeepsTheOldFileAndTheValuesInMemory) {
    SceneFixture env;
    Prefs::SetInt("A", 1);
    ASSERT_TRUE(Prefs::Save());
    std::string before = ReadFile(Prefs::FilePath());
    // A folder in the way of the temporary file makes the write fail, even for root.
    fs::create_directories(Prefs::FilePath() + ".tmp" + std::to_string(::getpid()));
    Prefs::SetInt("A", 2);
    // The folder's name must equal the temporary name Save picks, which holds this process's id.
    // If that naming changes, the save succeeds and this line fails.
    EXPECT_FALSE(Prefs::Save());
    EXPECT_TRUE(env.Log().ContainsSubstring("preferences not saved"));
    EXPECT_EQ(ReadFile(Prefs::FilePath()), before);
    EXPECT_EQ(Prefs::GetInt("A"), 2);
}

TEST(Prefs, AnUnreadableFileIsSetAsideNumberedAndReadsAsEmpty) {
    SceneFixture env;
    const std::string path = Prefs::FilePath();
    const char* bad[] = {
        "{ not json",
        R"({"ints": {"A": "text"}})",
        R"({"ints": {"A": 1.5}})",
        R"({"ints": {"A": 4294967296}})",
        R"({"floats": {}})",
        R"([1, 2])",
        // Ints the store cannot hold, and values of the wrong kind: never read as something else.
        R"({"ints": {"B": 1, "A": 18446744073709551615}})",
        R"({"ints": {"A": -3000000000}})",
        R"({"ints": {"A": 2147483648}})",
        R"({"ints": {"A": 9223372036854775808}})",
        R"({"ints": {"A": 1e400}})",
        R"({"ints": {"A": 2.0}})",
        R"({"ints": {"A": true}})",
        R"({"ints": {"A": null}})",
        R"({"strings": {"A": 3}})",
    };
    // The passes share one data directory, so the set-aside files pile up and the number follows
    // the index: prefs.json.corrupt for 0, then .corrupt.1 up to .corrupt.14. Reordering the
    // entries is harmless, but a pass that sets nothing aside shifts the names of those after it.
    for (size_t i = 0; i < std::size(bad); ++i) {
        SCOPED_TRACE(bad[i]);
        WriteFile(path, bad[i]);
        env.Log().Clear();
        env.Restart();
        EXPECT_FALSE(Prefs::HasKey("A"));
        EXPECT_FALSE(Prefs::HasKey("B"));  // the whole file, not only the bad value
        std::string aside =
            i == 0 ? "prefs.json.corrupt" : "prefs.json.corrupt." + std::to_string(i);
        EXPECT_TRUE(env.Log().ContainsSubstring("kept it as " + aside)) << env.Log().Lines().size();
        EXPECT_EQ(env.Log().Lines().at(0).level, LogLevel::Error);
        EXPECT_EQ(ReadFile(Files::Join(env.DataDir(), aside)),
                  bad[i]);  // older ones kept as they were
        EXPECT_FALSE(fs::exists(path));
    }
    // The store works on afterwards.
    Prefs::SetInt("A", 4);
    ASSERT_TRUE(Prefs::Save());
    env.Restart();
    EXPECT_EQ(Prefs::GetInt("A"), 4);
    EXPECT_EQ(ReadFile(Files::Join(env.DataDir(), "prefs.json.corrupt")), bad[0]);
}

// Text that is not UTF-8 cannot go into the file as it is; Save writes what it can hold
// rather than fail (or throw) and lose every other value.
TEST(Prefs, AStringThatIsNotUtf8IsSavedReplacedAndTheFileStaysReadable) {
    SceneFixture env;
    Prefs::SetInt("LAST_UNLOCKED_STAGE", 4);
    Prefs::SetString("LAST_GAME_SCENE", std::string("Stage4\xff\xfe"));
    // Save reports success although a string was altered; the error in the log, which names the
    // key, is the sign of the loss.
    ASSERT_TRUE(Prefs::Save());
    EXPECT_TRUE(env.Log().ContainsSubstring("LAST_GAME_SCENE"));
    EXPECT_EQ(env.Log().Lines().at(0).level, LogLevel::Error);

    env.Restart();
    EXPECT_EQ(Prefs::GetInt("LAST_UNLOCKED_STAGE"), 4);
    // The two bad bytes become one replacement character each, U+FFFD or EF BF BD in UTF-8, so the
    // value grows from 8 bytes to 12.
    EXPECT_EQ(Prefs::GetString("LAST_GAME_SCENE"), "Stage4\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_FALSE(fs::exists(Prefs::FilePath() + ".corrupt"));
}

TEST(Prefs, FollowsTheDataDirectory) {
    SceneFixture env;
    Prefs::SetInt("A", 1);
    ASSERT_TRUE(Prefs::Save());
    std::string other = Files::Join(env.DataDir(), "other");
    Files::SetDataDir(other);
    // Changing the directory drops the values of the old one from view without a Restart; B, saved
    // in the new folder, must likewise not follow the switch back.
    EXPECT_FALSE(Prefs::HasKey("A"));
    Prefs::SetInt("B", 2);
    ASSERT_TRUE(Prefs::Save());  // creates the folder
    EXPECT_TRUE(Files::Exists(Files::Join(other, "prefs.json")));
    Files::SetDataDir(env.DataDir());
    EXPECT_TRUE(Prefs::HasKey("A"));
    EXPECT_FALSE(Prefs::HasKey("B"));
}

TEST(Files, JoinReadWriteDelete) {
    SceneFixture env;
    EXPECT_EQ(Files::Join("a", "b"), "a/b");
    EXPECT_EQ(Files::Join("a/", "b"), "a/b");
    EXPECT_EQ(Files::Join("a/", "/b"), "a/b");
    EXPECT_EQ(Files::Join("", "b"), "b");
    std::string path =
        Files::Join(Files::Join(env.DataDir(), "sub/dir"), "GlobalSettingConfig.json");
    EXPECT_FALSE(Files::Exists(path));
    EXPECT_FALSE(Files::ReadText(path).Ok());
    ASSERT_TRUE(Files::WriteAtomic(path, "first").Ok());
    // The length 7 is needed because a plain literal would end at the zero byte and leave just
    // "se".
    ASSERT_TRUE(Files::WriteAtomic(path, std::string("se\0cond", 7)).Ok());
    EXPECT_EQ(Files::ReadText(path).Value(), std::string("se\0cond", 7));
    EXPECT_TRUE(Files::Delete(path));
    EXPECT_FALSE(Files::Exists(path));
    EXPECT_TRUE(Files::Delete(path));  // already gone
    // A folder where the file should go: an error, and the folder stays.
    std::string dir = Files::Join(env.DataDir(), "taken");
    fs::create_directories(dir);
    EXPECT_FALSE(Files::WriteAtomic(dir, "x").Ok());
    EXPECT_TRUE(fs::is_directory(dir));
}
