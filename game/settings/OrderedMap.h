// A map that enumerates its entries in the order they were first added; removing an entry
// leaves the order of the others unchanged. Meant for the small sets of a stage and of the
// settings store, so lookups are linear.
#pragma once
#include <algorithm>
#include <utility>
#include <vector>

namespace game {

template <class K, class V>
class OrderedMap {
public:
    using Entry = std::pair<K, V>;

    bool Contains(const K& key) const { return Find(key) != nullptr; }
    V* Find(const K& key) {
        for (auto& e : m_entries)
            if (e.first == key) return &e.second;
        return nullptr;
    }
    const V* Find(const K& key) const {
        for (auto& e : m_entries)
            if (e.first == key) return &e.second;
        return nullptr;
    }
    // Adds at the end, or overwrites in place when the key is present.
    void Set(const K& key, V value) {
        if (V* v = Find(key)) {
            *v = std::move(value);
            return;
        }
        m_entries.emplace_back(key, std::move(value));
    }
    V& operator[](const K& key) {
        if (V* v = Find(key)) return *v;
        m_entries.emplace_back(key, V{});
        return m_entries.back().second;
    }
    bool Remove(const K& key) {
        auto it = std::find_if(m_entries.begin(), m_entries.end(),
                               [&](const Entry& e) { return e.first == key; });
        if (it == m_entries.end()) return false;
        m_entries.erase(it);
        return true;
    }
    void Clear() { m_entries.clear(); }
    size_t Size() const { return m_entries.size(); }
    bool Empty() const { return m_entries.empty(); }
    // The entry at a position of the enumeration order.
    const Entry& At(size_t index) const { return m_entries.at(index); }

    auto begin() { return m_entries.begin(); }
    auto end() { return m_entries.end(); }
    auto begin() const { return m_entries.begin(); }
    auto end() const { return m_entries.end(); }

private:
    std::vector<Entry> m_entries;
};

}  // namespace game
