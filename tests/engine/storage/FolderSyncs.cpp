#include "FolderSyncs.h"

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace {
std::atomic<int> g_count{0};
std::atomic<bool> g_failing{false};
}  // namespace

namespace folder_syncs {
int Count() {
    return g_count;
}
void SetFailing(bool failing) {
    g_failing = failing;
}
}  // namespace folder_syncs

// Takes the place of the C library's fsync for the whole program.
extern "C" int fsync(int fd) {
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ++g_count;
        if (g_failing) {
            errno = EIO;
            return -1;
        }
    }
    return static_cast<int>(::syscall(SYS_fsync, fd));
}
