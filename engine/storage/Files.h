// Files: the persistent data directory and whole-file operations on it. Writes are
// atomic (temporary file, flush, fsync, rename), so a crash never leaves half a file.
#pragma once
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
    static Result<std::string> ReadText(const std::string& path);
    static Result<void> WriteAtomic(const std::string& path, std::string_view contents);
    // True when the file is gone afterwards (also when it never existed).
    static bool Delete(const std::string& path);
};

}  // namespace engine
