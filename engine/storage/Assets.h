// Assets: files under the content root, loaded once and shared.
//   Asset<T>         a handle to a loaded asset (sprite, audio clip, material, template)
//   Assets::Load<T>  loads through T::LoadAsset(fullPath), cached by path
//   Assets::LoadData<T>(path)  a JSON data asset at resources/<path>.json, read as a record
// Paths are relative to the content root; absolute paths and ".." are refused.
// The cache keeps an asset while anything outside it holds a handle; at a scene change the
// rest is released, so a stage's pictures and sounds go with the stage.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>

#include "engine/core/Result.h"
#include "engine/reflect/DataDocument.h"
#include "engine/reflect/FieldCodec.h"

namespace engine {

template <class T>
class Asset {
public:
    Asset() = default;
    Asset(std::shared_ptr<T> ptr, std::string path)
        : m_ptr(std::move(ptr)), m_path(std::move(path)) {}

    explicit operator bool() const { return static_cast<bool>(m_ptr); }
    T* Get() const { return m_ptr.get(); }
    T* operator->() const { return m_ptr.get(); }
    T& operator*() const { return *m_ptr; }
    const std::string& Path() const { return m_path; }
    const std::shared_ptr<T>& Shared() const { return m_ptr; }
    friend bool operator==(const Asset& a, const Asset& b) { return a.m_ptr == b.m_ptr; }

private:
    std::shared_ptr<T> m_ptr;
    std::string m_path;
};

class Assets {
public:
    static void SetContentRoot(std::string dir);
    static const std::string& ContentRoot();
    // The full path of a content-relative path, or an error for paths that leave the root.
    static Result<std::string> Resolve(const std::string& relativePath);
    static bool Exists(const std::string& relativePath);
    static Result<std::string> ReadText(const std::string& relativePath);

    template <class T>
    static Result<Asset<T>> Load(const std::string& path) {
        std::string key = typeid(T).name();
        key.append(1, '|').append(path);
        if (auto cached = Find(key)) return Asset<T>(std::static_pointer_cast<T>(cached), path);
        auto full = Resolve(path);
        if (!full) return full.TakeError();
        Result<std::shared_ptr<T>> loaded = T::LoadAsset(full.Value());
        if (!loaded) return loaded.TakeError();
        Keep(key, loaded.Value());
        return Asset<T>(loaded.Value(), path);
    }

    // Calls fn for every cached asset of type T.
    template <class T, class Fn>
    static void ForEachLoaded(Fn&& fn) {
        ForEachCached(std::string(typeid(T).name()) + '|', [&](const std::shared_ptr<void>& p) {
            fn(*std::static_pointer_cast<const T>(p));
        });
    }

    // A record from resources/<resourcePath>.json.
    template <class T>
    static Result<T> LoadData(const std::string& resourcePath) {
        std::string rel = "resources/" + resourcePath + ".json";
        auto text = ReadText(rel);
        if (!text) return text.TakeError();
        auto doc = DataDocument::ParseJson(text.Value());
        if (!doc) return MakeError(rel + ": not valid JSON: " + doc.ErrorText());
        PlainLoadContext ctx(rel);
        T value{};
        auto r = FieldCodec<T>::Read(doc.Value().Root(), value, ctx);
        if (!r) return r.TakeError();
        return value;
    }

    static void ClearCache();
    // Drops the assets that nothing outside the cache holds any more (and those that only
    // dropped assets held); returns how many went. Run after every scene change.
    static size_t ReleaseUnused();
    // Counts the releases that dropped something, so that caches built from assets (textures
    // on the GPU) know when to follow.
    static uint64_t ReleaseCount();
    static size_t CachedCount();

private:
    static std::shared_ptr<void> Find(const std::string& key);
    static void Keep(const std::string& key, std::shared_ptr<void> asset);
    static void ForEachCached(const std::string& keyPrefix,
                              const std::function<void(const std::shared_ptr<void>&)>& fn);
};

// An asset field in scene data: a content-relative path, or null for none.
template <class T>
struct FieldCodec<Asset<T>> {
    static Result<void> Read(DataValue j, Asset<T>& v, LoadContext& ctx) {
        std::string path;
        if (auto r = ReadAssetPath(j, path, ctx); !r) return r;
        if (path.empty()) {
            v = {};
            return {};
        }
        auto loaded = Assets::Load<T>(path);
        if (!loaded) return ctx.Fail(loaded.ErrorText());
        v = loaded.Value();
        return {};
    }
};

}  // namespace engine
