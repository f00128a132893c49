/*
 * Turns content-relative paths into full ones and keeps loaded assets in a cache of untyped shared
 * pointers. The header's Load asks Find first, and on a miss resolves the path, runs the type's
 * loader and passes the result to Keep. The lock is taken for each cache step, not across a load.
 * Releasing relies on reference counts: an entry whose only owner is the cache can go.
 */
#include "engine/storage/Assets.h"

#include <filesystem>
#include <fstream>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/storage/Files.h"

namespace engine {

namespace {

// Everything Assets keeps, in one place. The lock lets a loader off the main thread share
// the cache; callbacks and asset destructors run outside it.
struct AssetStore {
    std::string root = "content";
    std::mutex lock;
    std::unordered_map<std::string, std::shared_ptr<void>> cache;
    uint64_t releases = 0;
};

AssetStore& Store() {
    return Runtime::Get<AssetStore>();
}

std::string& Root() {
    return Store().root;
}

}  // namespace

void Assets::SetContentRoot(std::string dir) {
    Root() = std::move(dir);
    // Cache keys hold the relative path but not the root, so an old entry would otherwise answer
    // for the same path under the new root.
    ClearCache();
}

const std::string& Assets::ContentRoot() {
    return Root();
}

Result<std::string> Assets::Resolve(const std::string& relativePath) {
    std::filesystem::path p(relativePath);
    if (relativePath.empty()) return MakeError("empty asset path");
    if (p.is_absolute())
        return MakeError("asset path '" + relativePath +
                         "' must be relative to the content folder");
    // Whole components are compared: "a..b/c.png" passes, while "a/../b.png" is refused although
    // it would end up inside the root.
    for (auto& part : p)
        if (part == "..")
            return MakeError("asset path '" + relativePath + "' leaves the content folder");
    return (std::filesystem::path(Root()) / p).string();
}

bool Assets::Exists(const std::string& relativePath) {
    auto full = Resolve(relativePath);
    std::error_code ec;
    return full && std::filesystem::is_regular_file(full.Value(), ec);
}

Result<std::string> Assets::ReadText(const std::string& relativePath) {
    auto full = Resolve(relativePath);
    if (!full) return full.TakeError();
    std::ifstream in(full.Value(), std::ios::binary);
    if (!in) return MakeError(relativePath + ": file not found in " + Root());
    std::string text;
    if (Files::ReadRest(in, text) != Files::ReadEnd::Whole)
        return MakeError(relativePath + ": read failed");
    return text;
}

void Assets::ClearCache() {
    // Declared before the guard, so it is destroyed after the unlock. An asset destructor that
    // calls back into Assets would otherwise lock the same mutex twice.
    std::unordered_map<std::string, std::shared_ptr<void>> doomed;
    AssetStore& s = Store();
    std::lock_guard guard(s.lock);
    doomed.swap(s.cache);
}

size_t Assets::ReleaseUnused() {
    AssetStore& s = Store();
    size_t released = 0;
    // An asset may hold others (a template the templates it uses): dropping it can free more.
    for (;;) {
        // Destroyed at the end of each round, after the unlock, which lets go of what these assets
        // held. If A holds B and nothing else does, round one drops A, round two B, round three
        // finds nothing, and the result is 2.
        std::vector<std::shared_ptr<void>> doomed;
        {
            std::lock_guard guard(s.lock);
            for (auto it = s.cache.begin(); it != s.cache.end();) {
                // The one reference is the cache's own. Find copies handles under the same lock,
                // so it cannot hand out another during this scan.
                if (it->second.use_count() == 1) {
                    doomed.push_back(std::move(it->second));
                    it = s.cache.erase(it);
                } else {
                    ++it;
                }
            }
            if (doomed.empty()) break;
            released += doomed.size();
        }
    }
    if (released > 0) {
        std::lock_guard guard(s.lock);
        // Goes up by one per call that dropped something, however many assets or rounds that took.
        ++s.releases;
    }
    return released;
}

uint64_t Assets::ReleaseCount() {
    AssetStore& s = Store();
    std::lock_guard guard(s.lock);
    return s.releases;
}

size_t Assets::CachedCount() {
    AssetStore& s = Store();
    std::lock_guard guard(s.lock);
    return s.cache.size();
}

std::shared_ptr<void> Assets::Find(const std::string& key) {
    AssetStore& s = Store();
    std::lock_guard guard(s.lock);
    auto it = s.cache.find(key);
    return it == s.cache.end() ? nullptr : it->second;
}

void Assets::Keep(const std::string& key, std::shared_ptr<void> asset) {
    AssetStore& s = Store();
    std::lock_guard guard(s.lock);
    s.cache[key] = std::move(asset);
}

void Assets::ForEachCached(const std::string& keyPrefix,
                           const std::function<void(const std::shared_ptr<void>&)>& fn) {
    // The copies keep the assets alive while fn runs without the lock, so fn may itself call
    // Assets.
    std::vector<std::shared_ptr<void>> found;
    {
        AssetStore& s = Store();
        std::lock_guard guard(s.lock);
        for (auto& [key, asset] : s.cache)
            if (key.compare(0, keyPrefix.size(), keyPrefix) == 0) found.push_back(asset);
    }
    for (auto& asset : found) fn(asset);
}

}  // namespace engine
