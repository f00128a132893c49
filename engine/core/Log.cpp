/*
 * Info, Warning and Error go through Write, while Trace builds its own line with the frame and
 * time in front. Either way the line goes to the newest live LogCapture, if there is one, and to
 * standard output when echo is on. The settings and the capture pointer are globals shared by the
 * whole process.
 */
#include "engine/core/Log.h"

#include <cstdio>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
bool g_trace = false;
bool g_echo = true;
LogCapture* g_capture = nullptr;
}  // namespace

void Log::Info(std::string_view text) {
    Write(LogLevel::Info, text);
}
void Log::Warning(std::string_view text) {
    Write(LogLevel::Warning, text);
}
void Log::Error(std::string_view text) {
    Write(LogLevel::Error, text);
}

void Log::Trace(std::string_view event, std::string_view args) {
    // With a capture alive the line is built even when tracing is off; the console needs both
    // tracing and echo.
    if (!g_trace && !g_capture) return;
    // Frame and time are the runtime's; a line from before or after one reads 0.
    bool timed = Runtime::Exists();
    char head[64];
    std::snprintf(head, sizeof head, "f=%lld t=%.3f ",
                  static_cast<long long>(timed ? Time::FrameCount() : 0),
                  timed ? Time::UnscaledNow() : 0.0);
    std::string text(head);
    text += event;
    if (!args.empty()) {
        text += ' ';
        text += args;
    }
    if (g_capture) g_capture->m_lines.push_back({LogLevel::Trace, text});
    if (g_trace && g_echo) {
        std::fputs(Format({LogLevel::Trace, text}).c_str(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
}

void Log::SetTraceEnabled(bool enabled) {
    g_trace = enabled;
}
bool Log::TraceEnabled() {
    return g_trace || g_capture;
}
void Log::SetEcho(bool echo) {
    g_echo = echo;
}

void Log::Write(LogLevel level, std::string_view text) {
    // Captured before the echo test, so a silenced console still fills the capture.
    if (g_capture) g_capture->m_lines.push_back({level, std::string(text)});
    if (!g_echo) return;
    std::fputs(Format({level, std::string(text)}).c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

std::string Log::Format(const LogLine& line) {
    const char* prefix = "[info] ";
    switch (line.level) {
        case LogLevel::Info:
            prefix = "[info] ";
            break;
        case LogLevel::Warning:
            prefix = "[warning] ";
            break;
        case LogLevel::Error:
            prefix = "[error] ";
            break;
        case LogLevel::Trace:
            prefix = "[trace] ";
            break;
    }
    return prefix + line.text;
}

// Captures nest as a stack: the newest takes the lines and the outer one gets none until it is
// gone. Destroy them in reverse order of creation, since the destructor puts back m_previous
// without checking that this capture is the current one.
LogCapture::LogCapture() : m_previous(g_capture) {
    g_capture = this;
}
LogCapture::~LogCapture() {
    g_capture = m_previous;
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    return Count(level, text) > 0;
}

bool LogCapture::ContainsSubstring(std::string_view text) const {
    for (const auto& line : m_lines)
        if (line.text.find(text) != std::string::npos) return true;
    return false;
}

// Compares the whole message, without its level prefix; ContainsSubstring matches part of it at
// any level.
int LogCapture::Count(LogLevel level, std::string_view text) const {
    int n = 0;
    for (const auto& line : m_lines)
        if (line.level == level && line.text == text) ++n;
    return n;
}

}  // namespace engine
