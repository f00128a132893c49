/*
 * Reads, replaces, renames and cleans up whole files, reporting failures through return values. A
 * write goes to a temporary file beside the target, is flushed, renamed over it, and finished by
 * syncing the folder. The temporary's name carries the process id, which is how the later cleanup
 * tells leftovers of dead processes from files still being written. The data directory is shared
 * state, but the file operations work on the paths they are given and do not consult it.
 */
#include "engine/storage/Files.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/core/Log.h"

#include "engine/core/Runtime.h"

namespace engine {

namespace fs = std::filesystem;

namespace {
struct DataDirState {
    std::string dir;
};

std::string& Dir() {
    return Runtime::Get<DataDirState>().dir;
}

// Has to run before another system call can overwrite errno, so callers store its text before they
// close or unlink.
std::string Errno() {
    return std::strerror(errno);
}

// Picks the largest unit that divides evenly, so no rounding occurs: 2048 gives "2 KiB", 1536
// gives "1536 bytes".
std::string SizeText(size_t bytes) {
    if (bytes % (1024 * 1024) == 0) return std::to_string(bytes / (1024 * 1024)) + " MiB";
    if (bytes % 1024 == 0) return std::to_string(bytes / 1024) + " KiB";
    return std::to_string(bytes) + " bytes";
}

// A rename is only on the disk once its folder is; the error is the cause.
Result<void> SyncDir(const fs::path& dir) {
    // The parent path of a bare file name is empty, which stands for the current folder.
    std::string name = dir.empty() ? "." : dir.string();
    int fd = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return MakeError(Errno());
    // EINVAL: a file system that has nothing to sync for a folder.
    bool synced = ::fsync(fd) == 0 || errno == EINVAL;
    std::string why = synced ? std::string() : Errno();
    ::close(fd);
    if (!synced) return MakeError(why);
    return {};
}

// The process id in the name of a temporary file that WriteAtomic made for one of the
// game's files ("prefs.json.tmp4711"), or 0 for any other name: digits as to_string
// writes them, and only after a .json name, so that no file of the player's is taken.
pid_t TemporaryFilePid(const std::string& name) {
    constexpr std::string_view kJson = ".json";
    size_t at = name.rfind(".tmp");
    // At least one character must come before ".json". In "prefs.json.tmp4711" the ".tmp" is at 10
    // and ".json" fills 5 to 9.
    if (at == std::string::npos || at <= kJson.size() ||
        name.compare(at - kJson.size(), kJson.size(), kJson) != 0)
        return 0;
    std::string digits = name.substr(at + 4);
    // Nine digits stay below a thousand million, so the sum cannot overflow a 32-bit pid_t.
    if (digits.empty() || digits.size() > 9 || digits[0] == '0') return 0;
    pid_t pid = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return 0;
        pid = pid * 10 + (c - '0');
    }
    return pid;
}

bool ProcessRuns(pid_t pid) {
    // Signal 0 delivers nothing and only asks whether the process exists.
    return ::kill(pid, 0) == 0 || errno != ESRCH;  // EPERM: it runs under another user
}
}  // namespace

const std::string& Files::DataDir() {
    return Dir();
}
void Files::SetDataDir(std::string dir) {
    Dir() = std::move(dir);
}

std::string Files::DefaultDataDir() {
    // A variable that is set but empty counts as unset and falls through to the next choice.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return Join(xdg, "glimwise");
    if (const char* home = std::getenv("HOME"); home && *home)
        return Join(Join(home, ".local/share"), "glimwise");
    return "glimwise-data";
}

std::string Files::Join(std::string_view a, std::string_view b) {
    if (a.empty()) return std::string(b);
    if (b.empty()) return std::string(a);
    std::string out(a);
    // These two steps leave one slash at the joint: "a" or "a/" with "b" or "/b" gives "a/b" in
    // each case.
    if (out.back() != '/' && b.front() != '/') out += '/';
    if (out.back() == '/' && b.front() == '/') b.remove_prefix(1);
    out += b;
    return out;
}

bool Files::Exists(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

Result<std::string> Files::ReadText(const std::string& path, size_t maxBytes) {
    std::error_code ec;
    // On Linux a folder can be opened as a stream and fails only when read, so it is tested first
    // to give the clearer message.
    if (fs::is_directory(path, ec)) return MakeError(path + ": is a folder, not a file");
    std::ifstream in(path, std::ios::binary);
    if (!in) return MakeError(path + ": cannot be opened");
    std::string text;
    switch (ReadRest(in, text, maxBytes)) {
        case ReadEnd::Whole:
            return text;
        case ReadEnd::TooLong:
            return MakeError(path + ": longer than the limit of " + SizeText(maxBytes));
        case ReadEnd::Failed:
            break;
    }
    return MakeError(path + ": read failed");
}

Files::ReadEnd Files::ReadRest(std::istream& in, std::string& out, size_t maxBytes) {
    out.clear();
    // What the stream says is left; nothing is known for a pipe or device (-1).
    std::streamoff left = -1;
    if (std::streamoff at = in.tellg(); at >= 0 && in.seekg(0, std::ios::end)) {
        if (std::streamoff end = in.tellg(); end >= at) left = end - at;
        in.seekg(at);
    }
    // Seeking in a pipe fails and would leave the stream refusing to read. Those flags are
    // cleared, while badbit stays so that a real fault still ends as Failed.
    in.clear(in.rdstate() & std::ios::badbit);
    if (left > 0) {
        // Tested before the resize, so a file over the limit costs no memory.
        if (static_cast<uint64_t>(left) > maxBytes) return ReadEnd::TooLong;
        out.resize(static_cast<size_t>(left));
        in.read(out.data(), left);
        out.resize(static_cast<size_t>(in.gcount()));  // shorter if it shrank meanwhile
    }
    // Then in pieces, so that a device or pipe without end stops at the limit.
    char buf[64 * 1024];
    // After a full sized read the stream is still good, and one more read finds the end. A short
    // read has already set the end flags, so the loop is skipped.
    while (in) {
        in.read(buf, sizeof buf);
        size_t n = static_cast<size_t>(in.gcount());
        // Written as a subtraction because out.size() + n could overflow when maxBytes is
        // SIZE_MAX. It cannot go below zero, since out never grows past the limit.
        if (n > maxBytes - out.size()) return ReadEnd::TooLong;
        out.append(buf, n);
    }
    // Reaching the end sets eofbit and failbit as well, so only badbit tells of a failed read.
    return in.bad() ? ReadEnd::Failed : ReadEnd::Whole;
}

Result<void> Files::WriteAtomic(const std::string& path, std::string_view contents) {
    fs::path target(path);
    fs::path dir = target.parent_path();
    std::error_code ec;
    if (!dir.empty()) {
        fs::create_directories(dir, ec);
        if (ec) return MakeError(path + ": cannot create " + dir.string() + ": " + ec.message());
    }
    // Being in the target's own folder keeps it on the same file system, as rename needs, and the
    // process id keeps two processes from writing to one temporary.
    std::string tmp = path + ".tmp" + std::to_string(::getpid());
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return MakeError(path + ": cannot write " + tmp + ": " + Errno());
    const char* p = contents.data();
    size_t left = contents.size();
    // A write may take only part of the data, so the loop goes on from where it stopped, and one
    // interrupted by a signal is tried again.
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            std::string why = Errno();
            ::close(fd);
            ::unlink(tmp.c_str());
            return MakeError(path + ": write failed: " + why);
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    // The descriptor is closed even when the flush fails.
    bool flushed = ::fsync(fd) == 0;
    std::string why = flushed ? std::string() : Errno();
    // Closing can report a late write error. It counts only if the flush succeeded, so that the
    // first cause is the one reported.
    if (::close(fd) != 0 && flushed) {
        flushed = false;
        why = Errno();
    }
    if (!flushed) {
        ::unlink(tmp.c_str());
        return MakeError(path + ": flush failed: " + why);
    }
    // The replacement is a single step: another reader opens either the old file or the complete
    // new one.
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        std::string why = Errno();
        ::unlink(tmp.c_str());
        return MakeError(path + ": cannot replace the file: " + why);
    }
    if (auto synced = SyncDir(dir); !synced)
        return MakeError(path +
                         ": written, but its folder could not be synced: " + synced.ErrorText());
    return {};
}

bool Files::Delete(const std::string& path) {
    std::error_code ec;
    fs::remove(path, ec);
    return !ec && !fs::exists(path, ec);
}

Result<std::string> Files::SetAside(const std::string& path) {
    std::string aside = path + ".corrupt";
    std::error_code ec;
    // The link itself is examined, so a dangling link also counts as a taken name. The loop stops
    // at the first free one.
    for (int n = 1; fs::exists(fs::symlink_status(aside, ec)); ++n)
        aside = path + ".corrupt." + std::to_string(n);
    std::string name = fs::path(aside).filename().string();
    if (::rename(path.c_str(), aside.c_str()) != 0)
        return MakeError("cannot rename it to " + name + ": " + Errno());
    if (auto synced = SyncDir(fs::path(path).parent_path()); !synced)
        return MakeError("renamed it to " + name +
                         ", but its folder could not be synced: " + synced.ErrorText());
    return aside;
}

int Files::RemoveStaleTemporaries(const std::string& dir) {
    std::error_code ec;
    // Paths are collected first and removed after the walk, so the folder does not change under
    // the iterator.
    std::vector<fs::path> stale;
    const pid_t self = ::getpid();
    fs::directory_iterator it(dir, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        pid_t pid = TemporaryFilePid(it->path().filename().string());
        // Zero must not reach kill, where it means the caller's process group. This process's own
        // temporary may belong to a write in progress.
        if (pid <= 0 || pid == self || ProcessRuns(pid)) continue;
        std::error_code typeError;
        // The type is read without following links, so a link or folder with a matching name
        // stays.
        if (it->symlink_status(typeError).type() == fs::file_type::regular)
            stale.push_back(it->path());
    }
    int removed = 0;
    for (const fs::path& path : stale) {
        if (::unlink(path.c_str()) == 0)
            ++removed;
        else
            Log::Warning("cannot remove " + path.string() +
                         ", left by an interrupted save: " + Errno());
    }
    if (removed > 0)
        Log::Info("removed " + std::to_string(removed) + " temporary file" +
                  (removed == 1 ? "" : "s") + " left by an interrupted save in " + dir);
    return removed;
}

}  // namespace engine
