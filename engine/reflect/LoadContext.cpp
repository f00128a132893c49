#include "engine/reflect/LoadContext.h"

namespace engine {

std::string LoadContext::JsonPath() const {
    std::string p = "$";
    for (auto& part : m_path) p += part[0] == '[' ? part : "." + part;
    return p;
}

Error LoadContext::Fail(const std::string& what) const {
    return MakeError(Where() + ", at " + JsonPath() + ": " + what);
}

}  // namespace engine
