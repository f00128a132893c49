// ScriptRunner: timed input for headless runs (--script FILE). One command a line, '#'
// comments; the first word is a time in seconds of unscaled game time, absolute or "+S"
// after the previous line. A line runs in the first frame whose time has reached it,
// before that frame's input phase. The whole file is checked before the run starts; it
// holds at most RunLimits::kMaxScriptBytes and reaches at most a day of game time, and
// every number of a command is finite and within its RunLimits range.
//
// Commands live in a table: modules register their own (SdkScriptCommands.cpp: "ad" and
// "consent" for the stand-in SDKs).
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Result.h"

namespace engine {

class ScriptRunner;

struct ScriptLine {
    int line = 0;
    double time = 0;
    std::string command;
    std::vector<std::string> args;  // the words after the command
    std::string rest;               // everything after the command, as written
};

struct ScriptCommand {
    // Checks the arguments when the file is read; the message names what is wrong.
    std::function<Result<void>(const ScriptLine&)> check;
    // Runs the line at its time; an error ends the run (exit status 2).
    std::function<Result<void>(const ScriptLine&, ScriptRunner&)> run;
};

class ScriptRunner {
public:
    static void RegisterCommand(const std::string& name, ScriptCommand command);
    static const ScriptCommand* FindCommand(const std::string& name);

    // "FILE:LINE: message" on the first bad line.
    static Result<std::unique_ptr<ScriptRunner>> Load(const std::string& path);
    static Result<std::unique_ptr<ScriptRunner>> Parse(const std::string& name,
                                                       const std::string& text);

    // Once per frame, at the start (the headless backend's frame source).
    void Frame();

    // Every line has run and nothing it started is still pending.
    bool Finished() const { return m_next >= m_lines.size() && m_actions.empty(); }
    bool QuitRequested() const { return m_quit; }
    const std::optional<std::string>& Failure() const { return m_failure; }
    const std::vector<ScriptLine>& Lines() const { return m_lines; }

    // For commands: run `action` at the start of the frame `frames` frames from now.
    void Later(int frames, std::function<void()> action);
    void RequestQuit() { m_quit = true; }
    std::string Where(const ScriptLine& line) const;

private:
    ScriptRunner(std::string name, std::vector<ScriptLine> lines)
        : m_name(std::move(name)), m_lines(std::move(lines)) {}

    struct Action {
        int64_t frame;
        uint64_t order;
        std::function<void()> fn;
    };

    std::string m_name;
    std::vector<ScriptLine> m_lines;
    size_t m_next = 0;
    std::vector<Action> m_actions;
    uint64_t m_actionOrder = 0;
    bool m_quit = false;
    std::optional<std::string> m_failure;
};

// Registers the built-in commands; the runtime's command table does so when it is made.
void RegisterBuiltinScriptCommands();
void RegisterSdkScriptCommands();

}  // namespace engine
