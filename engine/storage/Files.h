// Files: the persistent data directory and whole-file operations on it. Writes are
// atomic (temporary file, flush, fsync, rename), so a crash never leaves half a file.
#pragma once
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

#include "engine/core/Result.h"

namespace engine {

class Files {
public:
    // Where saved data lives (created on the first write). Empty until the app sets it.
    static const std::string& DataDir();
    static void SetDataDir(std::string dir);
    // The per-user data directory when no other is given: $XDG_DATA_HOME/glimwise, or
    // ~/.local/share/glimwise.
    static std::string DefaultDataDir();

    static std::string Join(std::string_view a, std::string_view b);
    static bool Exists(const std::string& path);
    // A folder, or a file longer than maxBytes, is an error naming the path (and the limit).
    static Result<std::string> ReadText(const std::string& path, size_t maxBytes = SIZE_MAX);
    // The rest of an open stream: for a file of known size, one read into a string made that
    // long, then small reads for whatever follows (a file that grew, a pipe).
    enum class ReadEnd { Whole, TooLong, Failed };
    static ReadEnd ReadRest(std::istream& in, std::string& out, size_t maxBytes = SIZE_MAX);
    // Also an error when the file was replaced but its folder could not be synced: the new
    // contents are in place, yet a power cut could still bring the old ones back.
    static Result<void> WriteAtomic(const std::string& path, std::string_view contents);
    // True when the file is gone afterwards (also when it never existed).
    static bool Delete(const std::string& path);
    // Renames a file that cannot be used to PATH.corrupt (then .corrupt.1, .corrupt.2, ...)
    // without replacing an older one, and syncs the folder. Returns the new path.
    static Result<std::string> SetAside(const std::string& path);
    // Removes the temporary files of WriteAtomic (NAME.json.tmpPID) that a process killed
    // between writing and renaming left in `dir` (not below it); never those of this or
    // another running process. Returns how many went; a warning for each one that stays.
    static int RemoveStaleTemporaries(const std::string& dir);
};

}  // namespace engine
