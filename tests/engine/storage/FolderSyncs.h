// This test program's own fsync: it counts the syncs of folders and, when asked, fails
// them with EIO (no file system here can be made to fail one on purpose).
#pragma once

namespace folder_syncs {

int Count();
void SetFailing(bool failing);

// Folder syncs fail while one of these lives.
struct Failing {
    Failing() { SetFailing(true); }
    ~Failing() { SetFailing(false); }
    Failing(const Failing&) = delete;
    Failing& operator=(const Failing&) = delete;
};

}  // namespace folder_syncs
