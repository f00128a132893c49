// Runs the built glimwise executable and keeps what it printed, with the trace lines parsed.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

struct TraceLine {
    int frame = 0;
    double t = 0;
    std::string event;
    std::string args;
};

struct GlimwiseRun {
    int status = -1;     // exit status; -1 when it did not exit normally
    std::string output;  // stdout and stderr
    std::vector<TraceLine> traces;

    std::vector<TraceLine> Events(const std::string& event,
                                  const std::string& argsPrefix = "") const;
    bool Has(const std::string& text) const { return output.find(text) != std::string::npos; }
};

// Single-quotes an argument for the shell.
std::string Quote(const std::string& s);

// `args` is shell text appended to the executable's path.
GlimwiseRun RunGlimwise(const std::string& args);

// A fixture with a fresh folder per test (with an empty data/ in it) for scripts, content
// and the data directory of a run; removed afterwards.
class RunFolderTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes `text` to `rel` under the folder and returns the full path.
    std::string Write(const std::string& rel, const std::string& text);
    std::string Read(const std::string& rel) const;  // empty when missing
    std::string Path(const std::string& rel) const { return (m_dir / rel).string(); }
    std::string DataArg() const { return "--data-dir " + Quote(Path("data")); }

    std::filesystem::path m_dir;
};

}  // namespace testsupport
