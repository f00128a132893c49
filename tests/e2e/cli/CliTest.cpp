// The glimwise executable, headless, as scripts and CI run it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/GlimwiseRun.h"

namespace fs = std::filesystem;

namespace {

using testsupport::GlimwiseRun;
using testsupport::Quote;
using testsupport::RunGlimwise;

// Adds nothing to the base fixture except the suite's name; the tests use its Write, Read, Path
// and DataArg helpers to lay out files and point the executable at them. They then judge a run
// from outside, by its exit status and its output: 0 means it ran to its end, 2 that it was
// refused or failed.
class Cli : public testsupport::RunFolderTest {};

}  // namespace

TEST_F(Cli, RunsTheBuiltContentHeadlessAndTracesTheSceneLoad) {
    GlimwiseRun run =
        RunGlimwise("--headless --frames 120 --trace --seed 7 --fake-clock " + DataArg());
    EXPECT_EQ(run.status, 0) << run.output;
    // The time in this line can be matched to the digit because the run uses --fake-clock. The
    // closing newline makes the match reach the end of the line, so a longer last number would not
    // pass.
    EXPECT_NE(run.output.find("[trace] f=0 t=0.000 scene-loaded Title 0\n"), std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("[error]"), std::string::npos) << run.output;
}

TEST_F(Cli, ContentThatDoesNotLoadExitsTwoNamingFileAndObject) {
    Write("content/scenes.json", R"({ "scenes": ["Tiny"] })");
    // The sound object comes first on purpose: the faulty one is then at index 1, counted from 0,
    // and the expected path $.objects[1].components[0] shows that the position is really worked
    // out.
    Write("content/scenes/Tiny.json", R"({ "objects": [
        { "id": "ok", "name": "Fine" },
        { "id": "lamp", "name": "Lamp", "components": [ { "type": "NoSuchComponent" } ] } ] })");
    GlimwiseRun run =
        RunGlimwise("--headless --frames 10 --content " + Quote(Path("content")) + " " + DataArg());
    EXPECT_EQ(run.status, 2) << run.output;
    EXPECT_NE(run.output.find(
                  "[error] scene 'Tiny' did not load: scenes/Tiny.json, object 'lamp', at "
                  "$.objects[1].components[0].type: unknown component type 'NoSuchComponent'"),
              std::string::npos)
        << run.output;
}

TEST_F(Cli, ABadScriptExitsTwoBeforeAnythingRunsNamingTheLine) {
    std::string script = Write("input.script", "# warm up\n0.5 tap 100 200\n+0.25 jump 3\n");
    GlimwiseRun run = RunGlimwise("--headless --trace --script " + Quote(script) + " " + DataArg());
    EXPECT_EQ(run.status, 2) << run.output;
    EXPECT_NE(run.output.find(script + ":3: unknown command 'jump'"), std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("scene-loaded"), std::string::npos) << run.output;

    struct Case {
        const char* line;
        const char* message;
    };
    for (const Case& c :
         {Case{"1 tap 10", "tap: usage: tap X Y"},
          Case{"soon tap 1 2", "expected a time in seconds"},
          Case{"1 hold 7", "'7' is not a pointer button"},
          Case{"1 ad maybe", "'maybe' is not one of reward|close|click|fail-show"},
          Case{"1 screen 100by200", "usage: screen WIDTHxHEIGHT"},
          Case{"1 screen 2147483647x2147483647", "each from 1 to 16384"},
          Case{"1 screen 16385x10", "each from 1 to 16384"},
          Case{"1 tap 100 1e39", ":1: tap: '1e39' is not a screen coordinate from -32768 to 32768"},
          Case{"1 clock-advance 1e16",
               ":1: clock-advance: '1e16' is not a number of seconds from 0 to 3155760000"},
          Case{"1e300 quit", ":1: time 1e300 is beyond the end of a script, 86400 s"},
          Case{"86400 tap 1 1\n+0.5 quit", ":2: time +0.5 is beyond the end"},
          Case{"2 quit\n1 quit", "before the previous line"}}) {
        SCOPED_TRACE(c.line);
        std::string path = Write("case.script", std::string(c.line) + "\n");
        GlimwiseRun bad = RunGlimwise("--headless --script " + Quote(path) + " " + DataArg());
        EXPECT_EQ(bad.status, 2) << bad.output;
        EXPECT_NE(bad.output.find(c.message), std::string::npos) << bad.output;
        // Some of the messages above leave out the position, so this checks for each case that the
        // error also names the script file.
        EXPECT_NE(bad.output.find(path + ":"), std::string::npos) << bad.output;
    }
}

TEST_F(Cli, AScriptFileIsReadWholeUpToFourMebibytesOrRefused) {
    // Exactly the limit runs; one byte more, a folder, or a device without end do not.
    std::string line = "0.1 quit\n";
    // The limit is 4194304 bytes and the quit line takes 9, which leaves 4194295 for one huge
    // comment line. Its last character becomes a newline; without that the quit would be part of
    // the comment.
    std::string atLimit(4 * 1024 * 1024 - line.size(), '#');
    atLimit.back() = '\n';
    std::string fits = Write("fits.script", atLimit + line);
    GlimwiseRun run = RunGlimwise("--headless --script " + Quote(fits) + " " + DataArg());
    // Cuts the text shown on a failure to 2000 characters, in case the output quotes the huge
    // script.
    EXPECT_EQ(run.status, 0) << run.output.substr(0, 2000);

    // The extra byte is one more '#', so the script stays valid and its length is the only reason
    // to refuse it.
    std::string tooLong = Write("long.script", "#" + atLimit + line);
    fs::create_directories(Path("folder.script"));
    struct Case {
        std::string path;
        std::string message;
    };
    // /dev/zero has no end, so the reader has to stop by counting what it has read; reading to the
    // end first would never return. The file none.script is deliberately not created.
    for (const Case& c : {Case{tooLong, tooLong + ": longer than the limit of 4 MiB"},
                          Case{"/dev/zero", "/dev/zero: longer than the limit of 4 MiB"},
                          Case{Path("folder.script"), Path("folder.script") + ": is a folder"},
                          Case{Path("none.script"), Path("none.script") + ": cannot be opened"}}) {
        SCOPED_TRACE(c.path);
        GlimwiseRun bad =
            RunGlimwise("--headless --trace --script " + Quote(c.path) + " " + DataArg());
        EXPECT_EQ(bad.status, 2) << bad.output;
        EXPECT_TRUE(bad.Has("[error] script file " + c.message)) << bad.output;
        EXPECT_FALSE(bad.Has("scene-loaded")) << bad.output;
    }
}

TEST_F(Cli, ScriptsRunToTheirEndOrQuitAndFailOnMissingTargets) {
    // This script has no quit and the command line no --frames, so the run must end by itself
    // after the last line.
    std::string ends = Write("ends.script", "0.1 tap 10 10\n+0.1 move 20 20\n0.3 wheel 1\n");
    GlimwiseRun run = RunGlimwise("--headless --trace --script " + Quote(ends) + " " + DataArg());
    EXPECT_EQ(run.status, 0) << run.output;

    // The quit at 0.05 s comes before the tap at 5 s, so lines left over after a quit are no
    // failure. --frames bounds the run if the quit does not work.
    std::string quits = Write("quits.script", "0.05 quit\n5 tap 1 1\n");
    run = RunGlimwise("--headless --frames 100000 --script " + Quote(quits) + " " + DataArg());
    EXPECT_EQ(run.status, 0) << run.output;

    // The script itself is well formed, so this fails only when the tap is carried out, yet it
    // still reports file and line. The object name runs to the end of the line, space included.
    std::string missing = Write("missing.script", "0.1 tap-object Nobody Here\n");
    run = RunGlimwise("--headless --script " + Quote(missing) + " " + DataArg());
    EXPECT_EQ(run.status, 2) << run.output;
    EXPECT_NE(run.output.find(missing + ":1: tap-object: no active object named 'Nobody Here'"),
              std::string::npos)
        << run.output;
}

TEST_F(Cli, BadArgumentsExitTwoWithTheProblem) {
    struct Case {
        std::string args;
        const char* message;
    };
    // The nan cases matter because nan compares false with both bounds, so a test for "below the
    // minimum or above the maximum" would let it through. 18446744073709551616 is 2^64, one more
    // than an unsigned 64-bit seed can hold. The 541 wide safe area is one pixel too wide for the
    // 540x960 screen used when no --screen is given.
    for (const Case& c :
         {Case{"--headless --frobnicate", "unknown argument '--frobnicate'"},
          Case{"--headless --frames many", "--frames expects a frame count"},
          Case{"--headless --frames 99999999999999999999999",
               "--frames expects a frame count from 0 to 1000000000, got "
               "'99999999999999999999999'"},
          Case{"--headless --frames 1000000001", "--frames expects a frame count from 0 to"},
          Case{"--headless --frames -1", "--frames expects a frame count"},
          Case{"--headless --frames +5", "--frames expects a frame count"},
          Case{"--headless --dt 0", "--dt expects seconds per frame"},
          Case{"--headless --dt 1e-300", "--dt expects seconds per frame from 0.0001 to 1"},
          Case{"--headless --dt 0.00009", "--dt expects seconds per frame from 0.0001 to 1"},
          Case{"--headless --dt nan", "--dt expects seconds per frame"},
          Case{"--headless --dt 1.5", "--dt expects seconds per frame"},
          Case{"--headless --screen 540", "--screen expects WIDTHxHEIGHT"},
          Case{"--headless --screen 2147483647x2147483647",
               "--screen expects WIDTHxHEIGHT in pixels, each from 1 to 16384, got "
               "'2147483647x2147483647'"},
          Case{"--headless --screen 99999999999x10", "--screen expects WIDTHxHEIGHT"},
          Case{"--headless --screen 540x0", "--screen expects WIDTHxHEIGHT"},
          Case{"--headless --screen 540x960x2", "--screen expects WIDTHxHEIGHT"},
          Case{"--headless --safe-area 1,2,3", "--safe-area expects X,Y,W,H"},
          Case{"--headless --safe-area 0,0,nan,100", "--safe-area expects X,Y,W,H"},
          Case{"--headless --safe-area nan,0,100,100", "--safe-area expects X,Y,W,H"},
          Case{"--headless --safe-area 0,0,inf,100", "--safe-area expects X,Y,W,H"},
          Case{"--headless --safe-area 0,0,100,100,5", "--safe-area expects X,Y,W,H"},
          Case{"--headless --safe-area 0,0,541,960",
               "--safe-area '0,0,541,960' is not inside the 540x960 screen"},
          Case{"--headless --safe-area 0,0,1e39,960", "is not inside the 540x960 screen"},
          Case{"--headless --safe-area -1,0,100,100", "is not inside"},
          Case{"--headless --seed 18446744073709551616", "--seed expects a whole number"},
          Case{"--headless --seed -1", "--seed expects a whole number"},
          Case{"--headless --scene", "--scene needs a value"},
          Case{"--headless --scene Nowhere", "scene 'Nowhere' is not in the scene list"},
          Case{"--headless --scene ../scenes/Title", "not a plain scene name"},
          Case{"--headless --content /no/such/dir", "content folder '/no/such/dir'"},
          Case{"--headless --screenshot x.png", "--screenshot needs a window"}}) {
        SCOPED_TRACE(c.args);
        // DataArg() comes last, so in the bare --scene case another argument does follow; it must
        // not be taken for the scene's name.
        GlimwiseRun run = RunGlimwise(c.args + " " + DataArg());
        EXPECT_EQ(run.status, 2) << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    }
}

TEST_F(Cli, NumbersAtTheirLimitsAreAccepted) {
    // The safe area is checked against the screen of the last --screen, wherever it stands.
    std::string quits = Write("quits.script", "0 quit\n");
    // The safe area would not fit the first screen, 1x1, but fits the second. The seed is 2^64 -
    // 1, the largest allowed. The quit at time 0 is what keeps this from running a billion frames.
    GlimwiseRun run = RunGlimwise(
        "--headless --dt 1 --frames 1000000000 --screen 1x1 --safe-area 0,0,16384,16384 "
        "--screen 16384x16384 --seed 18446744073709551615 --script " +
        Quote(quits) + " " + DataArg());
    EXPECT_EQ(run.status, 0) << run.output;
    // 86400 s is the latest time a script may name. Three frames of 0.0001 s end long before it,
    // so the line only has to be accepted, and stopping by --frames with script lines left still
    // exits with 0.
    std::string late = Write("late.script", "0 screen 16384x16384\n86400 quit\n");
    run =
        RunGlimwise("--headless --dt 0.0001 --frames 3 --script " + Quote(late) + " " + DataArg());
    EXPECT_EQ(run.status, 0) << run.output;
}

TEST_F(Cli, AStartRemovesTheTemporaryFilesOfAKilledRun) {
    // A child that ends at once supplies a process id that was real and is now dead. The waitpid
    // matters: until it is reaped, an ended child still holds its id and could pass for a running
    // process.
    pid_t ended = ::fork();
    if (ended == 0) ::_exit(0);
    ::waitpid(ended, nullptr, 0);
    const std::string tmp = ".tmp" + std::to_string(ended);
    // Two leftovers carry names of the game's own files, the first cut off in the middle of a
    // number as by a kill. The third has the same ending on a foreign name and must survive, hence
    // the count of 2 below.
    Write("data/GlobalSettingConfig.json" + tmp, "{\"MusicVolume\": 0.");
    Write("data/prefs.json" + tmp, "{}");
    Write("data/notes.txt" + tmp, "the player's own");
    GlimwiseRun run = RunGlimwise("--headless --frames 2 " + DataArg());
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(run.Has("[info] removed 2 temporary files left by an interrupted save in " +
                        Path("data") + "\n"))
        << run.output;
    EXPECT_FALSE(fs::exists(Path("data/GlobalSettingConfig.json" + tmp)));
    EXPECT_FALSE(fs::exists(Path("data/prefs.json" + tmp)));
    EXPECT_EQ(Read("data/notes.txt" + tmp), "the player's own");
    // The test never wrote this file without the suffix: the start creates it itself.
    EXPECT_TRUE(fs::exists(Path("data/GlobalSettingConfig.json")));
}

TEST_F(Cli, AScriptedButtonClickReachesTheSceneThroughTheUi) {
    Write("content/scenes.json", R"({ "scenes": ["Menu"] })");
    // The badge starts inactive and only the button's onClick turns it on, so the trace line
    // checked at the end proves that the click went through.
    Write("content/scenes/Menu.json", R"({ "objects": [
        { "id": "canvas", "name": "Canvas", "components": [ { "type": "Canvas" } ] },
        { "id": "play", "name": "Play Button", "parent": "canvas", "components": [
            { "type": "LayoutRect", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "sizeDelta": [200, 80] },
            { "type": "UIImage" },
            { "type": "Button", "onClick": [ { "target": { "ref": "badge" }, "method": "SetActive", "arg": true } ] } ] },
        { "id": "badge", "name": "Badge", "active": false } ] })");
    std::string script = Write("click.script", "0.2 click-button Play Button\n+0.2 quit\n");
    GlimwiseRun run = RunGlimwise("--headless --trace --content " + Quote(Path("content")) +
                                  " --script " + Quote(script) + " " + DataArg());
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find(" active Badge true\n"), std::string::npos) << run.output;
}

// Without --data-dir a headless run keeps its data where a window run does (SDL's per-user
// folder), though the headless program itself loads no SDL.
TEST_F(Cli, WithoutADataDirAHeadlessRunUsesTheWindowRunsFolder) {
    const char* before = std::getenv("XDG_DATA_HOME");
    // Copied because the setenv below may invalidate the pointer getenv returned. Afterwards the
    // pointer serves only to tell whether the variable was set.
    std::string saved = before ? before : "";
    ::setenv("XDG_DATA_HOME", Path("xdg").c_str(), 1);
    GlimwiseRun run = RunGlimwise("--headless --frames 2");
    // Puts the environment back before any check, for the tests that follow in this process. A
    // variable that was unset is removed again, since set but empty is a different state.
    if (before)
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(fs::exists(Path("xdg/Glimwise/Glimwise/GlobalSettingConfig.json"))) << run.output;
}
