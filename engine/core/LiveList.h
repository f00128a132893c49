// LiveList: the members of a registry in the order they joined. Leaving is constant time: the
// member's place is emptied and the list closes up at the next Compact(), so destroying a scene
// of n objects costs n steps, not n squared. A join closes it up too once half its places are
// empty, so a list nobody reads (sprites in a headless run, colliders nothing queries) stays
// within twice its members over any number of scene changes. Each member keeps its place in a
// `size_t` of its own, which the list keeps up to date. A registry of every live T in a runtime is
// that runtime's slot `Runtime::Get<LiveList<T>>()`.
#pragma once
#include <cstddef>
#include <vector>

namespace engine {

template <class T>
class LiveList {
public:
    static constexpr size_t kNone = static_cast<size_t>(-1);

    void Add(T* item, size_t& slot) {
        if (!m_holdPlaces && m_holes * 2 > m_items.size()) Compact();
        slot = m_items.size();
        m_items.push_back(item);
        m_slots.push_back(&slot);
    }
    // Empties the member's place; nothing when it has none.
    void Remove(size_t& slot) {
        if (slot == kNone || slot >= m_items.size()) return;
        m_items[slot] = nullptr;
        m_slots[slot] = nullptr;
        slot = kNone;
        ++m_holes;
    }
    // Closes up the emptied places, keeping the order.
    void Compact() {
        if (m_holes == 0) return;
        size_t out = 0;
        for (size_t i = 0; i < m_items.size(); ++i) {
            if (!m_items[i]) continue;
            m_items[out] = m_items[i];
            m_slots[out] = m_slots[i];
            *m_slots[out] = out;
            ++out;
        }
        m_items.resize(out);
        m_slots.resize(out);
        m_holes = 0;
    }
    // Compacted: every entry is a member.
    const std::vector<T*>& Items() {
        Compact();
        return m_items;
    }
    // With emptied places as nulls; places below Size() keep their members until Compact().
    const std::vector<T*>& Places() const { return m_items; }
    size_t Count() const { return m_items.size() - m_holes; }
    // While held, joins do not close the list up: a walk that finds members by the places they
    // had when it began (a pass over a copy of the list) holds them.
    void HoldPlaces(bool hold) { m_holdPlaces = hold; }

private:
    std::vector<T*> m_items;
    std::vector<size_t*> m_slots;
    size_t m_holes = 0;
    bool m_holdPlaces = false;
};

}  // namespace engine
