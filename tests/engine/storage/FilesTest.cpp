// Files: what a crash or a failing disk leaves, and reads that stop at a limit.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "FolderSyncs.h"
#include "engine/storage/Files.h"
#include "engine/storage/Prefs.h"
#include "support/SceneFixture.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {
void WriteFile(const std::string& path, const std::string& text) {
    // The stream is a temporary, so the file is flushed and closed before the function returns.
    std::ofstream(path, std::ios::binary) << text;
}

// The id of a process that has ended (and been reaped), as a killed run's would be.
pid_t EndedPid() {
    // The child leaves through _exit, so it runs none of the test program's exit handlers and does
    // not flush its copied buffers a second time. Waiting for it matters too: an ended child that
    // is not reaped still occupies its process id and would look alive.
    pid_t pid = ::fork();
    if (pid == 0) ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
}
}  // namespace

TEST(Files, AFailedFolderSyncAfterTheRenameIsAnError) {
    SceneFixture env;
    const std::string path = Files::Join(env.DataDir(), "GlobalSettingConfig.json");
    // The counter is shared by the process, so the test looks at its growth: one atomic write
    // makes one folder sync.
    int before = folder_syncs::Count();
    ASSERT_TRUE(Files::WriteAtomic(path, "old").Ok());
    EXPECT_EQ(folder_syncs::Count(), before + 1);
    {
        // Folder syncs fail while this object lives, so the block's end brings them back for the
        // last save.
        folder_syncs::Failing failing;
        auto written = Files::WriteAtomic(path, "new");
        ASSERT_FALSE(written.Ok());
        EXPECT_EQ(written.ErrorText(),
                  path + ": written, but its folder could not be synced: Input/output error");
        // Preferences are saved with the same kind of write, so the same error must reach their
        // log line, and Save must return false.
        Prefs::SetInt("A", 1);
        EXPECT_FALSE(Prefs::Save());
        EXPECT_TRUE(env.Log().ContainsSubstring("preferences not saved: " + Prefs::FilePath() +
                                                ": written, but its folder could not be synced"));
        EXPECT_FALSE(env.Log().ContainsSubstring("prefs-save"));
    }
    EXPECT_EQ(Files::ReadText(path).Value(), "new");  // in place, only not known to be durable
    EXPECT_TRUE(Prefs::Save());
}

TEST(Files, SettingAFileAsideSyncsTheFolderAndSaysWhenThatFails) {
    SceneFixture env;
    const std::string path = Prefs::FilePath();
    WriteFile(path, "{ broken");
    int before = folder_syncs::Count();
    // Asking for a key is what loads the preferences here. The broken file is renamed during that
    // call, with one folder sync, and the key counts as absent.
    EXPECT_FALSE(Prefs::HasKey("A"));
    EXPECT_EQ(folder_syncs::Count(), before + 1);
    EXPECT_TRUE(env.Log().ContainsSubstring("kept it as prefs.json.corrupt"));

    WriteFile(path, "{ broken again");
    env.Log().Clear();
    // Without the restart the preferences already loaded would answer, and the second broken file
    // would not be read.
    env.Restart();
    {
        folder_syncs::Failing failing;
        EXPECT_FALSE(Prefs::HasKey("A"));
    }
    EXPECT_TRUE(
        env.Log().ContainsSubstring("prefs.json could not be read (not valid JSON: at $: "));
    // The first broken file still occupies prefs.json.corrupt, so this one gets the suffix .1 and
    // does not overwrite it. The text is checked in two parts because the JSON parser's own
    // message stands between them.
    EXPECT_TRUE(env.Log().ContainsSubstring(
        "); renamed it to prefs.json.corrupt.1, but its folder could not be synced: "
        "Input/output error; the preferences start empty"));
    // The rename itself took effect; only the sync after it failed.
    EXPECT_FALSE(fs::exists(path));

    auto missing = Files::SetAside(Files::Join(env.DataDir(), "none.json"));
    ASSERT_FALSE(missing.Ok());
    EXPECT_EQ(missing.ErrorText(),
              "cannot rename it to none.json.corrupt: No such file or directory");
}

TEST(Files, OnlyTemporaryFilesOfEndedProcessesAreRemoved) {
    SceneFixture env;
    const std::string dir = env.DataDir();
    const std::string ended = std::to_string(EndedPid());
    const std::string self = std::to_string(::getpid());
    // The parent process serves as another live run.
    const std::string running = std::to_string(::getppid());
    struct Case {
        std::string name;
        bool removed;
    };
    // A name goes only if it has a non-empty stem, then .json.tmp, then exactly the id of an ended
    // process. With 1234 ended, prefs.json.tmp1234 goes, while tmp01234, tmp1234x and tmp-1234
    // stay.
    const Case cases[] = {
        {"prefs.json.tmp" + ended, true},
        {"GlobalSettingConfig.json.tmp" + ended, true},
        {"prefs.json.tmp" + self, false},     // this run's own save may be under way
        {"prefs.json.tmp" + running, false},  // another run on the same folder
        {"prefs.json.tmp0" + ended, false},
        {"prefs.json.tmp" + ended + "x", false},
        {"prefs.json.tmp-" + ended, false},
        {"prefs.json.tmp", false},
        {".json.tmp" + ended, false},
        {"notes.txt.tmp" + ended, false},  // not one of the game's files
        {"prefs.json", false},
        {"prefs.json.corrupt", false},
    };
    for (const Case& c : cases) WriteFile(Files::Join(dir, c.name), c.name);
    fs::create_directories(Files::Join(dir, "sub"));
    // The name would match, but the search does not go down into subfolders.
    WriteFile(Files::Join(dir, "sub/prefs.json.tmp" + ended), "below");
    // A folder and, below, a symbolic link also carry matching names; only regular files may be
    // removed.
    fs::create_directories(Files::Join(dir, "folder.json.tmp" + ended));
    WriteFile(Files::Join(dir, "target"), "kept");
    fs::create_symlink(Files::Join(dir, "target"), Files::Join(dir, "link.json.tmp" + ended));

    // Just the first two cases count.
    EXPECT_EQ(Files::RemoveStaleTemporaries(dir), 2);
    for (const Case& c : cases)
        EXPECT_EQ(fs::exists(Files::Join(dir, c.name)), !c.removed) << c.name;
    EXPECT_TRUE(fs::exists(Files::Join(dir, "sub/prefs.json.tmp" + ended)));
    EXPECT_TRUE(fs::is_directory(Files::Join(dir, "folder.json.tmp" + ended)));
    // This looks at the link itself, where exists would follow it to the target.
    EXPECT_TRUE(fs::is_symlink(Files::Join(dir, "link.json.tmp" + ended)));
    EXPECT_EQ(Files::ReadText(Files::Join(dir, "target")).Value(), "kept");
    EXPECT_TRUE(env.LogHas(LogLevel::Info,
                           "removed 2 temporary files left by an interrupted save in " + dir));

    // With the log emptied, the last check shows that a call that finds nothing, or no folder at
    // all, writes no line.
    env.Log().Clear();
    EXPECT_EQ(Files::RemoveStaleTemporaries(dir), 0);
    EXPECT_EQ(Files::RemoveStaleTemporaries(Files::Join(dir, "missing")), 0);
    EXPECT_TRUE(env.Log().Lines().empty());
}

TEST(Files, ReadTextStopsAtItsLimitAndRefusesFolders) {
    SceneFixture env;
    const std::string path = Files::Join(env.DataDir(), "ten.txt");
    WriteFile(path, "0123456789");
    // The limit is inclusive: ten bytes pass a limit of 10 and fail one of 9.
    EXPECT_EQ(Files::ReadText(path, 10).Value(), "0123456789");
    auto tooLong = Files::ReadText(path, 9);
    ASSERT_FALSE(tooLong.Ok());
    EXPECT_EQ(tooLong.ErrorText(), path + ": longer than the limit of 9 bytes");
    // This device never ends, so the limit has to stop the reading itself; a check of the file's
    // size beforehand would not do.
    auto device = Files::ReadText("/dev/zero", 2 * 1024 * 1024);
    ASSERT_FALSE(device.Ok());
    EXPECT_EQ(device.ErrorText(), "/dev/zero: longer than the limit of 2 MiB");
    auto folder = Files::ReadText(env.DataDir());
    ASSERT_FALSE(folder.Ok());
    EXPECT_EQ(folder.ErrorText(), env.DataDir() + ": is a folder, not a file");
}

TEST(Files, ReadRestReadsEveryByteFromWhereTheStreamIs) {
    SceneFixture env;
    const std::string path = Files::Join(env.DataDir(), "bytes.bin");
    std::string bytes(200 * 1024 + 7, '\0');  // past one piece of the fallback reads
    // As 131 is odd, each run of 256 bytes holds every byte value once (0, 131, 6, ...), so a read
    // that stopped at a zero or changed line ends would show.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 131 % 256);
    WriteFile(path, bytes);
    EXPECT_EQ(Files::ReadText(path).Value(), bytes);

    std::ifstream in(path, std::ios::binary);
    // Starting at 1000 leaves 203807 of the 204807 bytes to read.
    in.seekg(1000);
    std::string rest;
    ASSERT_EQ(Files::ReadRest(in, rest), Files::ReadEnd::Whole);
    EXPECT_EQ(rest, bytes.substr(1000));
    // The second read must also replace what the string held, not add to it, and reaching the end
    // again is no error.
    ASSERT_EQ(Files::ReadRest(in, rest), Files::ReadEnd::Whole);  // at the end: nothing left
    EXPECT_EQ(rest, "");
}
