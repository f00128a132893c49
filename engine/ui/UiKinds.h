// UiKinds: which UI roles a component plays, kept in the component's role bits. Walks over
// every UI object each frame use it instead of dynamic casts, which cost a string compare per
// failed cast on this platform.
#pragma once
#include <cstdint>

namespace engine {

class Component;

enum UiKind : uint8_t {
    kUiNone = 0,
    kUiGraphic = 1,
    kUiCanvasGroup = 2,
    kUiScrollView = 4,
    kUiLayoutRect = 8,
    kUiImage = 16,  // a UIImage
    kUiText = 32,   // a TextLabel
    kUiCanvas = 64,
};

class UiKinds {
public:
    static void Add(const Component* component, uint8_t kinds);
    static void Remove(const Component* component, uint8_t kinds);
    static uint8_t Of(const Component* component);
};

// Registers a component for its lifetime.
template <uint8_t Kinds>
class UiKindMark {
public:
    explicit UiKindMark(const Component* c) : m_c(c) { UiKinds::Add(c, Kinds); }
    ~UiKindMark() { UiKinds::Remove(m_c, Kinds); }
    UiKindMark(const UiKindMark&) = delete;
    UiKindMark& operator=(const UiKindMark&) = delete;

private:
    const Component* m_c;
};

}  // namespace engine
