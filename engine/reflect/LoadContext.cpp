/*
 * Writes the stacked path parts as text such as $.objects[3].size and joins it to Where() for
 * errors.
 */
#include "engine/reflect/LoadContext.h"

namespace engine {

std::string LoadContext::JsonPath() const {
    std::string p = "$";
    // Owned texts lie in path order, so a running count pairs them with their parts.
    size_t owned = 0;
    for (const Part& part : m_path) {
        if (part.index != kNoIndex && part.index != kOwned) {
            p += '[';
            p += std::to_string(part.index);
            p += ']';
            continue;
        }
        std::string_view text = part.index == kOwned ? m_owned[owned++] : part.view;
        if (text.empty() || text[0] != '[') p += '.';
        p += text;
    }
    return p;
}

Error LoadContext::Fail(const std::string& what) const {
    return MakeError(Where() + ", at " + JsonPath() + ": " + what);
}

}  // namespace engine
