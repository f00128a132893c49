// Runs the built glimwise executable and keeps what it printed, with the trace lines parsed.
#pragma once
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

}  // namespace testsupport
