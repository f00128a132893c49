#include "engine/storage/Files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace engine {

namespace fs = std::filesystem;

namespace {
std::string& Dir() {
    static std::string dir;
    return dir;
}

std::string Errno() {
    return std::strerror(errno);
}
}  // namespace

const std::string& Files::DataDir() {
    return Dir();
}
void Files::SetDataDir(std::string dir) {
    Dir() = std::move(dir);
}

std::string Files::DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return Join(xdg, "glimwise");
    if (const char* home = std::getenv("HOME"); home && *home)
        return Join(Join(home, ".local/share"), "glimwise");
    return "glimwise-data";
}

std::string Files::Join(std::string_view a, std::string_view b) {
    if (a.empty()) return std::string(b);
    if (b.empty()) return std::string(a);
    std::string out(a);
    if (out.back() != '/' && b.front() != '/') out += '/';
    if (out.back() == '/' && b.front() == '/') b.remove_prefix(1);
    out += b;
    return out;
}

bool Files::Exists(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

Result<std::string> Files::ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return MakeError(path + ": cannot be opened");
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return MakeError(path + ": read failed");
    return ss.str();
}

Result<void> Files::WriteAtomic(const std::string& path, std::string_view contents) {
    fs::path target(path);
    fs::path dir = target.parent_path();
    std::error_code ec;
    if (!dir.empty()) {
        fs::create_directories(dir, ec);
        if (ec) return MakeError(path + ": cannot create " + dir.string() + ": " + ec.message());
    }
    std::string tmp = path + ".tmp" + std::to_string(::getpid());
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return MakeError(path + ": cannot write " + tmp + ": " + Errno());
    const char* p = contents.data();
    size_t left = contents.size();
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
    if (::close(fd) != 0 && flushed) {
        flushed = false;
        why = Errno();
    }
    if (!flushed) {
        ::unlink(tmp.c_str());
        return MakeError(path + ": flush failed: " + why);
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        std::string why = Errno();
        ::unlink(tmp.c_str());
        return MakeError(path + ": cannot replace the file: " + why);
    }
    // The rename itself must reach the disk too.
    std::string dirName = dir.empty() ? "." : dir.string();
    int dfd = ::open(dirName.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return {};
}

bool Files::Delete(const std::string& path) {
    std::error_code ec;
    fs::remove(path, ec);
    return !ec && !fs::exists(path, ec);
}

}  // namespace engine
