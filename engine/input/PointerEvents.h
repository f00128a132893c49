// Routed pointer events and the handler interfaces a component implements (alongside its
// Component base) to receive them. The router sends each event to the hit object or, when
// it has no handler of that kind, to the nearest ancestor that has one.
#pragma once
#include "engine/core/Math.h"

namespace engine {

class SceneObject;

struct PointerEvent {
    Vector2 position;                    // screen pixels, origin bottom-left
    Vector2 pressPosition;               // where the current press began
    Vector2 delta;                       // pointer movement this frame, pixels
    Vector2 scrollDelta;                 // wheel notches this frame (y forward)
    int button = 0;                      // 0 primary, 1 secondary, 2 middle
    int pointerId = 0;                   // the pointer (mouse or first touch) is 0
    SceneObject* pressObject = nullptr;  // the object that took the press, if any
    SceneObject* target = nullptr;       // the object receiving this event
    bool used = false;

    void Use() { used = true; }
};

class PointerEnterHandler {
public:
    virtual ~PointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEvent& event) = 0;
};

class PointerExitHandler {
public:
    virtual ~PointerExitHandler() = default;
    virtual void OnPointerExit(PointerEvent& event) = 0;
};

class PointerDownHandler {
public:
    virtual ~PointerDownHandler() = default;
    virtual void OnPointerDown(PointerEvent& event) = 0;
};

class PointerUpHandler {
public:
    virtual ~PointerUpHandler() = default;
    virtual void OnPointerUp(PointerEvent& event) = 0;
};

// Press and release over the same object (the same handler object at both ends).
class PointerClickHandler {
public:
    virtual ~PointerClickHandler() = default;
    virtual void OnPointerClick(PointerEvent& event) = 0;
};

class BeginDragHandler {
public:
    virtual ~BeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEvent& event) = 0;
};

class DragHandler {
public:
    virtual ~DragHandler() = default;
    virtual void OnDrag(PointerEvent& event) = 0;
};

class EndDragHandler {
public:
    virtual ~EndDragHandler() = default;
    virtual void OnEndDrag(PointerEvent& event) = 0;
};

class ScrollHandler {
public:
    virtual ~ScrollHandler() = default;
    virtual void OnScroll(PointerEvent& event) = 0;
};

// A component that can become PointerRouter::SelectedObject() when its object (or a child)
// is pressed; a press on nothing selectable clears the selection.
class SelectHandler {
public:
    virtual ~SelectHandler() = default;
    virtual bool AcceptsSelection() const { return true; }
};

}  // namespace engine
