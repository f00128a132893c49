/*
 * Parses an input script into timed lines and plays them against the game's frames. Parse runs
 * each command's check, so a malformed line is refused with its file and line number before
 * anything plays. Frame first runs the actions that have fallen due, then the lines whose time has
 * come, and those may call Later to leave actions for coming frames. A command that fails stores
 * its message, after which Frame does nothing.
 */
#include "engine/platform/headless/ScriptRunner.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/RunLimits.h"
#include "engine/storage/Files.h"

namespace engine {

namespace {
struct CommandTable {
    std::map<std::string, ScriptCommand> commands;
    bool builtinsAdded = false;
};

// The built-in commands are added on the first call, whether that is a lookup or a registration. A
// command registered from outside therefore comes after them and replaces a built-in of the same
// name.
std::map<std::string, ScriptCommand>& Table() {
    CommandTable& table = Runtime::Get<CommandTable>();
    if (!table.builtinsAdded) {
        table.builtinsAdded = true;  // first: adding them comes back here
        RegisterBuiltinScriptCommands();
    }
    return table.commands;
}

// The whole word must be a finite number, zero or more; strtod alone would read "1.5s" as 1.5 and
// accept "inf".
bool ParseSeconds(const std::string& word, double& out) {
    if (word.empty()) return false;
    char* end = nullptr;
    out = std::strtod(word.c_str(), &end);
    return end && *end == '\0' && std::isfinite(out) && out >= 0;
}

// Leading and trailing blanks removed.
std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}
}  // namespace

void ScriptRunner::RegisterCommand(const std::string& name, ScriptCommand command) {
    Table()[name] = std::move(command);
}

const ScriptCommand* ScriptRunner::FindCommand(const std::string& name) {
    auto it = Table().find(name);
    return it == Table().end() ? nullptr : &it->second;
}

Result<std::unique_ptr<ScriptRunner>> ScriptRunner::Load(const std::string& path) {
    auto text = Files::ReadText(path, RunLimits::kMaxScriptBytes);
    if (!text) return MakeError("script file " + text.ErrorText());
    return Parse(path, text.Value());
}

Result<std::unique_ptr<ScriptRunner>> ScriptRunner::Parse(const std::string& name,
                                                          const std::string& text) {
    std::vector<ScriptLine> lines;
    std::istringstream in(text);
    std::string raw;
    double previous = 0;
    for (int number = 1; std::getline(in, raw); ++number) {
        auto fail = [&](const std::string& what) {
            return MakeError(name + ":" + std::to_string(number) + ": " + what);
        };
        if (size_t hash = raw.find('#'); hash != std::string::npos) raw.resize(hash);
        std::string body = Trim(raw);
        if (body.empty()) continue;
        std::istringstream words(body);
        std::string timeWord, command;
        words >> timeWord >> command;
        ScriptLine line;
        line.line = number;
        bool relative = timeWord[0] == '+';
        double seconds = 0;
        if (!ParseSeconds(relative ? timeWord.substr(1) : timeWord, seconds))
            return fail("expected a time in seconds (or +SECONDS) first, found '" + timeWord + "'");
        // A relative time counts from the line before: after a line at 2, "+0.5" gives 2.5. The
        // first line counts from 0.
        line.time = relative ? previous + seconds : seconds;
        if (line.time > RunLimits::kMaxScriptSeconds)
            return fail("time " + timeWord + " is beyond the end of a script, " +
                        std::to_string(static_cast<int>(RunLimits::kMaxScriptSeconds)) +
                        " s (a day of game time)");
        // Equal times are allowed and run in file order; the small tolerance forgives rounding.
        // Frame relies on this order, as it stops at the first line still to come.
        if (line.time + 1e-9 < previous)
            return fail("time " + timeWord + " is before the previous line's " +
                        std::to_string(previous));
        previous = line.time;
        if (command.empty()) return fail("a command must follow the time");
        line.command = command;
        std::string word;
        while (words >> word) line.args.push_back(word);
        // The search starts behind the time, so a match inside the time word is not taken for the
        // command. The rest keeps the blanks inside a name, which args loses.
        size_t at = body.find(command, timeWord.size());
        line.rest = Trim(body.substr(at + command.size()));
        const ScriptCommand* cmd = FindCommand(command);
        if (!cmd) return fail("unknown command '" + command + "'");
        if (cmd->check) {
            auto r = cmd->check(line);
            if (!r) return fail(command + ": " + r.ErrorText());
        }
        lines.push_back(std::move(line));
    }
    return std::unique_ptr<ScriptRunner>(new ScriptRunner(name, std::move(lines)));
}

std::string ScriptRunner::Where(const ScriptLine& line) const {
    return m_name + ":" + std::to_string(line.line);
}

// At least one frame ahead: Frame has already gathered its due actions when a command runs, so 0
// is raised to 1.
void ScriptRunner::Later(int frames, std::function<void()> action) {
    m_actions.push_back(
        {Time::FrameCount() + std::max(frames, 1), ++m_actionOrder, std::move(action)});
}

void ScriptRunner::Frame() {
    if (m_failure) return;
    int64_t frame = Time::FrameCount();
    // Steps that earlier lines left for this frame come first, in the order they were made.
    std::vector<Action> due;
    std::erase_if(m_actions, [&](Action& a) {
        if (a.frame > frame) return false;
        due.push_back(std::move(a));
        return true;
    });
    std::sort(due.begin(), due.end(),
              [](const Action& a, const Action& b) { return a.order < b.order; });
    // The due actions have left m_actions by now, so one that calls Later does not change the list
    // being walked.
    for (auto& a : due) a.fn();

    double now = Time::UnscaledNow();
    // Lines whose time passed during a long frame are all caught up here. The microsecond lets a
    // line run on its frame when summed frame times fall just short of it.
    while (m_next < m_lines.size() && m_lines[m_next].time <= now + 1e-6) {
        // The index moves on before the command runs, so no line runs twice.
        const ScriptLine& line = m_lines[m_next++];
        const ScriptCommand* cmd = FindCommand(line.command);
        if (!cmd || !cmd->run) continue;
        auto r = cmd->run(line, *this);
        if (!r) {
            m_failure = Where(line) + ": " + line.command + ": " + r.ErrorText();
            return;
        }
        // Lines after a quit do not run in this frame, even those with the same time.
        if (m_quit) return;
    }
}

}  // namespace engine
