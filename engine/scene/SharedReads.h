// SharedReads: what field readers built from the values of one scene or template file, kept
// for the next read of the same value, or of another value of the file with the same content
// (the same states written out on every object of a scene). Lives with the file: the values it
// keeps are views into that file's document. Main thread only.
#pragma once
#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>

#include "engine/reflect/DataValue.h"

namespace engine {

class SharedReads {
public:
    // The slot for `value` read by the reader `kind`: empty until that reader fills it. Null
    // for values nested too deep to compare.
    std::shared_ptr<const void>* Slot(DataValue value, const void* kind);

private:
    struct Entry {
        DataValue value;
        const void* kind;
        std::shared_ptr<const void> result;
    };
    std::deque<Entry> m_entries;  // stable addresses
    std::map<std::pair<const void*, const void*>, Entry*> m_byIdentity;
    std::unordered_multimap<size_t, Entry*> m_byContent;
};

}  // namespace engine
