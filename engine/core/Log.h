// The engine log: one line per message on standard output, capturable by tests. It is the
// process's output sink, so it belongs to no runtime: settings and captures span runtimes.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error, Trace };

struct LogLine {
    LogLevel level;
    std::string text;  // without the "[level] " prefix
};

class Log {
public:
    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    // "[trace] f=FRAME t=SECONDS EVENT ARGS" when tracing is on; nothing otherwise.
    static void Trace(std::string_view event, std::string_view args = {});

    static void SetTraceEnabled(bool enabled);
    // True when a trace line would go anywhere (console or a capture): skip building it if not.
    static bool TraceEnabled();
    // Lines go to stdout unless silenced (tests keep the console quiet).
    static void SetEcho(bool echo);

    static void Write(LogLevel level, std::string_view text);
    static std::string Format(const LogLine& line);
};

// Collects every log line written while it lives.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& Lines() const { return m_lines; }
    bool Contains(LogLevel level, std::string_view text) const;  // exact text
    bool ContainsSubstring(std::string_view text) const;
    int Count(LogLevel level, std::string_view text) const;
    void Clear() { m_lines.clear(); }

private:
    friend class Log;
    std::vector<LogLine> m_lines;
    LogCapture* m_previous = nullptr;
};

}  // namespace engine
