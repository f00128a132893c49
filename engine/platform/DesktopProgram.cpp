/*
 * Finds the per-user data folder and replaces this process with a neighbouring program, on Linux
 * outside Emscripten. Elsewhere the first function returns an empty path and the second a text
 * saying it cannot. Failures come back as values, so callers have to check for an empty path, and
 * any return from RunSiblingProgram means the switch failed.
 */
#include "engine/platform/DesktopProgram.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "engine/core/Log.h"

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/stat.h>
#include <unistd.h>
#define GLIMWISE_DESKTOP_PROGRAMS 1
#endif

namespace engine {

std::string DesktopPrefPath(const std::string& org, const std::string& app) {
#ifdef GLIMWISE_DESKTOP_PROGRAMS
    // A variable set to an empty string counts as unset, so an empty XDG_DATA_HOME falls through
    // to HOME.
    std::string base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::string(home) + "/.local/share";
    if (base.empty()) {
        Log::Error("no per-user data directory: neither XDG_DATA_HOME nor HOME is set");
        return {};
    }
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    std::string path = base + "/" + org + "/" + app;
    // Every folder on the way, as SDL makes them.
    for (size_t at = path.find('/', 1);; at = path.find('/', at + 1)) {
        // For /a/b/c this makes /a, then /a/b, then the whole path once find returns npos. The
        // search starts at 1 because the leading slash would give an empty name.
        std::string folder = path.substr(0, at);
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
            Log::Error("no per-user data directory: " + folder + ": " + std::strerror(errno));
            return {};
        }
        if (at == std::string::npos) break;
    }
    return path;
#else
    (void)org;
    (void)app;
    return {};
#endif
}

std::string RunSiblingProgram(const std::string& name, char** argv) {
#ifdef GLIMWISE_DESKTOP_PROGRAMS
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return "this program's own path is unknown: " + ec.message();
    // Beside this program, never from the arguments or the search path.
    std::string program = (self.parent_path() / name).string();
    std::vector<char*> args;
    // The sibling's path takes the place of argv[0], the rest is passed on, and execv needs the
    // closing null.
    args.push_back(program.data());
    for (char** a = argv + 1; *a; ++a) args.push_back(*a);
    args.push_back(nullptr);
    ::execv(program.c_str(), args.data());
    return program + ": " + std::strerror(errno);
#else
    (void)argv;
    return name + ": this platform runs one program";
#endif
}

}  // namespace engine
