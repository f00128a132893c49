// What a field reader needs from the loader: object references by id, and where it is,
// for error messages ("file, object id, JSON path: what was expected").
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Result.h"
#include "engine/reflect/DataValue.h"

namespace engine {

class SceneObject;

class LoadContext {
public:
    virtual ~LoadContext() = default;

    // The object with scene id `id` in the file being loaded; nullptr when none.
    virtual SceneObject* ResolveObject(std::string_view id) = 0;
    // "content/scenes/Stage1.json, object 'key'"
    virtual std::string Where() const = 0;
    // Where a reader may keep what it built from `value` for the next read of the same value
    // or of an equal one (every build of a template reads its fields again), under a `kind` of
    // its own; the slot lives as long as the data. Null where the data is read only once.
    virtual std::shared_ptr<const void>* SharedRead(DataValue value, const void* kind) {
        (void)value;
        (void)kind;
        return nullptr;
    }

    void PushPath(std::string part) {
        m_owned.push_back(std::move(part));
        m_path.push_back({{}, kOwned});
    }
    // A key that outlives its place on the path (document keys, field names, literals): no copy.
    void PushPathView(std::string_view key) { m_path.push_back({key, kNoIndex}); }
    void PushIndex(size_t index) { m_path.push_back({{}, index}); }
    void PopPath() {
        if (m_path.back().index == kOwned) m_owned.pop_back();
        m_path.pop_back();
    }
    // "$.objects[3].components[0].size"
    std::string JsonPath() const;
    // "FILE, object 'ID', at $.PATH: what"
    Error Fail(const std::string& what) const;

private:
    static constexpr size_t kNoIndex = static_cast<size_t>(-1);
    static constexpr size_t kOwned = static_cast<size_t>(-2);  // the next of m_owned
    // The text is made only when a message needs it: a load passes thousands of places.
    struct Part {
        std::string_view view;
        size_t index;
    };
    std::vector<Part> m_path;
    std::vector<std::string> m_owned;
};

// An array element's place on the path, "[index]".
struct PathIndex {
    size_t index;
};

// A context for data that holds no references (data assets, configuration records).
class PlainLoadContext final : public LoadContext {
public:
    explicit PlainLoadContext(std::string where) : m_where(std::move(where)) {}
    SceneObject* ResolveObject(std::string_view) override { return nullptr; }
    std::string Where() const override { return m_where; }

private:
    std::string m_where;
};

// Keeps PushPath/PopPath balanced.
class PathScope {
public:
    PathScope(LoadContext& ctx, std::string part) : m_ctx(ctx) { ctx.PushPath(std::move(part)); }
    // `part` must outlive the scope.
    PathScope(LoadContext& ctx, std::string_view part) : m_ctx(ctx) { ctx.PushPathView(part); }
    PathScope(LoadContext& ctx, const char* part) : m_ctx(ctx) { ctx.PushPathView(part); }
    PathScope(LoadContext& ctx, PathIndex at) : m_ctx(ctx) { ctx.PushIndex(at.index); }
    ~PathScope() { m_ctx.PopPath(); }
    PathScope(const PathScope&) = delete;
    PathScope& operator=(const PathScope&) = delete;

private:
    LoadContext& m_ctx;
};

}  // namespace engine
