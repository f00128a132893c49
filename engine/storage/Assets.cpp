#include "engine/storage/Assets.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace engine {

namespace {
std::string& Root() {
    static std::string root = "content";
    return root;
}
}  // namespace

void Assets::SetContentRoot(std::string dir) {
    Root() = std::move(dir);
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
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void Assets::ClearCache() {
    Cache().clear();
}

std::unordered_map<std::string, std::shared_ptr<void>>& Assets::Cache() {
    static std::unordered_map<std::string, std::shared_ptr<void>> cache;
    return cache;
}

}  // namespace engine
