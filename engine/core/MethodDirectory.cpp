/*
 * Keeps the installed directory as a plain pointer in a runtime slot, so the next runtime starts
 * with none; only Install makes that slot, and it aborts with no runtime alive.
 */
#include "engine/core/MethodDirectory.h"

#include "engine/core/Runtime.h"

namespace engine {

namespace {
// The live runtime's directory: its type registry, once that exists.
struct InstalledDirectory {
    const MethodDirectory* directory = nullptr;
};
}  // namespace

const MethodDirectory* MethodDirectory::Installed() {
    auto* slot = Runtime::Exists() ? Runtime::Find<InstalledDirectory>() : nullptr;
    return slot ? slot->directory : nullptr;
}

void MethodDirectory::Install(const MethodDirectory* directory) {
    Runtime::Get<InstalledDirectory>().directory = directory;
}

void MethodDirectory::Uninstall(const MethodDirectory* directory) {
    auto* slot = Runtime::Exists() ? Runtime::Find<InstalledDirectory>() : nullptr;
    // A directory that ends after another was installed leaves the newer one in place.
    if (slot && slot->directory == directory) slot->directory = nullptr;
}

}  // namespace engine
