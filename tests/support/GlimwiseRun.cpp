/*
 * Runs the game executable through the shell, keeps its output and exit status, and parses its
 * trace lines into records that tests can filter. RunFolderTest adds a temporary folder for each
 * test, with helpers to write and read files in it.
 */
#include "support/GlimwiseRun.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>

namespace testsupport {

std::vector<TraceLine> GlimwiseRun::Events(const std::string& event,
                                           const std::string& argsPrefix) const {
    std::vector<TraceLine> out;
    // The event name must match in full, the arguments only at their start; an empty prefix
    // accepts them all.
    for (const TraceLine& l : traces)
        if (l.event == event && l.args.rfind(argsPrefix, 0) == 0) out.push_back(l);
    return out;
}

std::string Quote(const std::string& s) {
    std::string out = "'";
    // A quote closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

GlimwiseRun RunGlimwise(const std::string& args) {
    GlimwiseRun run;
    // `args` reaches the shell unchanged, so callers must quote paths themselves.
    std::string cmd = Quote(GLIMWISE_EXECUTABLE) + " " + args + " 2>&1";
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return run;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) run.output.append(buf, n);
    int raw = ::pclose(p);
    // An exit code exists only after a normal exit; otherwise the status is -1.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    // "[trace] f=12 t=0.5 open B" gives 12, 0.5, "open" and "B".
    static const std::regex trace(R"(^\[trace\] f=(\d+) t=([0-9.]+) (\S+) ?(.*)$)");
    std::istringstream lines(run.output);
    std::string line;
    std::smatch m;
    while (std::getline(lines, line))
        if (std::regex_match(line, m, trace))
            run.traces.push_back({std::stoi(m[1]), std::stod(m[2]), m[3], m[4]});
    return run;
}

void RunFolderTest::SetUp() {
    m_dir = std::filesystem::temp_directory_path() /
            ("glimwise-run-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(m_dir);
    std::filesystem::create_directories(m_dir / "data");
}

void RunFolderTest::TearDown() {
    std::filesystem::remove_all(m_dir);
}

std::string RunFolderTest::Write(const std::string& rel, const std::string& text) {
    std::filesystem::path p = m_dir / rel;
    std::filesystem::create_directories(p.parent_path());
    // The temporary stream closes here, so the file is complete before its path is returned.
    std::ofstream(p, std::ios::binary) << text;
    return p.string();
}

std::string RunFolderTest::Read(const std::string& rel) const {
    std::ifstream in(m_dir / rel, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace testsupport
