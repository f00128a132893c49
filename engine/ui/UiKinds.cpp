#include "engine/ui/UiKinds.h"

#include <unordered_map>

#include "engine/core/Runtime.h"

namespace engine {

namespace {
struct KindsOf {
    std::unordered_map<const Component*, uint8_t> map;
};

std::unordered_map<const Component*, uint8_t>& Map() {
    return Runtime::Get<KindsOf>().map;
}
}  // namespace

void UiKinds::Add(const Component* component, uint8_t kinds) {
    Map()[component] |= kinds;
}

void UiKinds::Remove(const Component* component) {
    Map().erase(component);
}

uint8_t UiKinds::Of(const Component* component) {
    auto& map = Map();
    auto it = map.find(component);
    return it == map.end() ? static_cast<uint8_t>(kUiNone) : it->second;
}

}  // namespace engine
