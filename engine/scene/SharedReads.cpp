/*
 * Gives values that read the same one common result slot, so a reader can build its result once
 * and reuse it. Slot tries the value's identity first, then a content hash whose candidates are
 * confirmed by Same, and adds an entry only when both miss. Both indexes point into the deque,
 * which never loses an entry, so a returned slot stays valid as long as the SharedReads object.
 */
#include "engine/scene/SharedReads.h"

#include <cstring>
#include <functional>
#include <string_view>

namespace engine {

namespace {

// Deeper values are not shared: the walks below recurse.
constexpr int kMaxDepth = 32;

// The result depends on the order of the calls, so swapped array elements normally give another
// hash.
void Mix(size_t& h, size_t v) {
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
}

// Compares floats by representation: 0.0 and -0.0 count as different, and a NaN matches one with
// the same bits.
uint64_t Bits(double d) {
    uint64_t u;
    std::memcpy(&u, &d, sizeof u);
    return u;
}

// On false, `h` is only partly mixed and must be thrown away. The kind goes in first, so integer 1
// and float 1.0 hash apart.
bool Hash(DataValue v, int depth, size_t& h) {
    if (depth > kMaxDepth) return false;
    DataKind kind = v.Kind();
    Mix(h, static_cast<size_t>(kind));
    switch (kind) {
        case DataKind::Null:
            return true;
        case DataKind::Bool:
            Mix(h, v.Bool());
            return true;
        case DataKind::Int:
            Mix(h, static_cast<size_t>(v.Int()));
            return true;
        case DataKind::Float:
            Mix(h, Bits(v.Double()));
            return true;
        case DataKind::String:
            Mix(h, std::hash<std::string_view>()(v.String()));
            return true;
        case DataKind::Array:
            Mix(h, v.Size());
            for (size_t i = 0; i < v.Size(); ++i)
                if (!Hash(v[i], depth + 1, h)) return false;
            return true;
        case DataKind::Object:
            Mix(h, v.Size());
            for (auto [key, value] : v.Members()) {
                Mix(h, std::hash<std::string_view>()(key));
                if (!Hash(value, depth + 1, h)) return false;
            }
            return true;
    }
    return false;
}

// Equal to the bit, members in the same order: what reads the same.
bool Same(DataValue a, DataValue b, int depth) {
    if (depth > kMaxDepth || a.Kind() != b.Kind()) return false;
    switch (a.Kind()) {
        case DataKind::Null:
            return true;
        case DataKind::Bool:
            return a.Bool() == b.Bool();
        case DataKind::Int:
            return a.Int() == b.Int();
        case DataKind::Float:
            return Bits(a.Double()) == Bits(b.Double());
        case DataKind::String:
            return a.String() == b.String();
        case DataKind::Array:
            if (a.Size() != b.Size()) return false;
            for (size_t i = 0; i < a.Size(); ++i)
                if (!Same(a[i], b[i], depth + 1)) return false;
            return true;
        case DataKind::Object: {
            // {"a":1,"b":2} and {"b":2,"a":1} are not the same here; they get separate slots.
            if (a.Size() != b.Size()) return false;
            auto mb = b.Members().begin();
            for (auto [key, value] : a.Members()) {
                if (mb == DataMembersEnd{}) return false;
                auto [otherKey, otherValue] = *mb;
                if (key != otherKey || !Same(value, otherValue, depth + 1)) return false;
                ++mb;
            }
            return true;
        }
    }
    return false;
}

}  // namespace

std::shared_ptr<const void>* SharedReads::Slot(DataValue value, const void* kind) {
    if (value.IsMissing()) return nullptr;
    std::pair<const void*, const void*> identity{value.Identity(), kind};
    if (auto it = m_byIdentity.find(identity); it != m_byIdentity.end()) return &it->second->result;
    // The reader seeds the hash, so one value read by two readers gets two slots.
    size_t h = std::hash<const void*>()(kind);
    if (!Hash(value, 0, h)) return nullptr;
    auto [from, to] = m_byContent.equal_range(h);
    for (auto it = from; it != to; ++it)
        if (it->second->kind == kind && Same(it->second->value, value, 0)) {
            // Remembers this value too: when a second object repeats the first one's content, its
            // next lookup skips hashing.
            m_byIdentity.emplace(identity, it->second);
            return &it->second->result;
        }
    Entry& e = m_entries.emplace_back(Entry{value, kind, nullptr});
    m_byIdentity.emplace(identity, &e);
    m_byContent.emplace(h, &e);
    return &e.result;
}

}  // namespace engine
