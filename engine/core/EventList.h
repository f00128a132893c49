// EventList<Args...>: calls configured in scene data (resolved at load), then the listeners
// added at run time, invoked in that order. An empty list does nothing.
#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

using ListenerId = uint64_t;

class EventListBase {
public:
    virtual ~EventListBase() = default;
};

template <class... Args>
class EventList : public EventListBase {
public:
    using Callback = std::function<void(Args...)>;

    ListenerId AddListener(Callback callback) {
        ListenerId id = ++m_nextId;
        m_runtime.push_back({id, std::move(callback)});
        return id;
    }
    void RemoveListener(ListenerId id) {
        std::erase_if(m_runtime, [id](const Entry& e) { return e.id == id; });
    }
    // Drops the listeners added at run time; the scene-data calls stay.
    void RemoveRuntimeListeners() { m_runtime.clear(); }
    // Loader only: a call configured in scene data.
    void AddPersistentCall(Callback callback) { m_persistent.push_back(std::move(callback)); }
    void ClearPersistentCalls() { m_persistent.clear(); }

    size_t PersistentCount() const { return m_persistent.size(); }
    size_t RuntimeCount() const { return m_runtime.size(); }
    bool Empty() const { return m_persistent.empty() && m_runtime.empty(); }

    void Invoke(Args... args) const {
        // Copies: a callback may add or remove listeners, or destroy the owner.
        auto persistent = m_persistent;
        auto runtime = m_runtime;
        for (auto& call : persistent)
            if (call) call(args...);
        for (auto& entry : runtime)
            if (entry.callback) entry.callback(args...);
    }

private:
    struct Entry {
        ListenerId id;
        Callback callback;
    };
    std::vector<Callback> m_persistent;
    std::vector<Entry> m_runtime;
    ListenerId m_nextId = 0;
};

}  // namespace engine
