/*
 * Turns the pointer into calls on scene objects. Route finds one object under the pointer, UI
 * before world, sends the button 0 collider notifications, then updates hover and passes each
 * button through its Press record. Events climb from the hit object to the nearest one with an
 * enabled handler. The shared State keeps objects in Ref handles that are tested before use,
 * because any handler may destroy objects between two steps. CancelPress edits the same Press
 * records that RouteButton reads.
 */
#include "engine/input/PointerRouter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Behaviour.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/input/PointerEvents.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Physics2D.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"

namespace engine {

namespace {

// One button's record from press to release. RouteButton resets it at the down and again after the
// up; CancelPress empties the handlers but leaves it active.
struct Press {
    bool active = false;
    Vector2 position;
    Ref<SceneObject> hit;           // what the pointer was over at the press
    Ref<SceneObject> pressHandler;  // took the down (or would take the click)
    Ref<SceneObject> clickHandler;
    Ref<SceneObject> dragHandler;
    bool dragging = false;
    bool eligibleForClick = false;
};

struct State {
    PointerRouter::UiRaycaster ui;
    Ref<SceneObject> selected;
    bool overUi = false;
    Ref<SceneObject> hovered;
    std::vector<Ref<SceneObject>> hoverChain;  // hovered object first, then its ancestors
    Ref<SceneObject> colliderPress;
    bool pressClaimed = false;
    // Kept per button, so two buttons held together have separate targets and drags.
    Press presses[Input::kButtonCount];
    float dragThreshold = -1;  // negative: follow the screen's density
};

State& S() {
    return Runtime::Get<State>();
}

SceneObject* Parent(SceneObject* o) {
    auto* p = o->Transform().Parent();
    return p ? &p->Owner() : nullptr;
}

template <class H>
bool HasHandler(const SceneObject& o) {
    for (auto& c : o.Components())
        if (dynamic_cast<H*>(c.get()) && c->IsActiveAndEnabled()) return true;
    return false;
}

// Starts at o itself and climbs. An object whose handlers are all disabled is passed over, and a
// null o gives null.
template <class H>
SceneObject* FindHandler(SceneObject* o) {
    for (; o; o = Parent(o))
        if (HasHandler<H>(*o)) return o;
    return nullptr;
}

// Calls fn on every enabled handler H of o; a handler may destroy or disable others.
template <class H, class Fn>
void SendTo(SceneObject& o, PointerEvent& ev, Fn fn) {
    // The targets are collected first, so a handler that changes the component list cannot upset
    // the loop over it.
    std::vector<Ref<Component>> targets;
    for (auto& c : o.Components())
        if (dynamic_cast<H*>(c.get()) && c->IsActiveAndEnabled()) targets.emplace_back(c.get());
    // The target is the object whose handlers run, which can be an ancestor of the object that was
    // hit.
    ev.target = &o;
    for (auto& ref : targets)
        if (ref && ref->IsActiveAndEnabled()) fn(*dynamic_cast<H*>(ref.Get()), ev);
}

// Delivers to the nearest object with the handler and stops there; ancestors further up get
// nothing. Returns that object, or null when none was found.
template <class H, class Fn>
SceneObject* Bubble(SceneObject* from, PointerEvent& ev, Fn fn) {
    SceneObject* target = FindHandler<H>(from);
    if (target) SendTo<H>(*target, ev, fn);
    return target;
}

// Any one of the three drag interfaces makes an object the drag target; SendTo later finds no
// component for those it lacks.
SceneObject* FindDragHandler(SceneObject* o) {
    for (; o; o = Parent(o))
        if (HasHandler<DragHandler>(*o) || HasHandler<BeginDragHandler>(*o) ||
            HasHandler<EndDragHandler>(*o))
            return o;
    return nullptr;
}

// A component that refuses selection does not end the search, which goes on to the ancestors.
SceneObject* FindSelectable(SceneObject* o) {
    for (; o; o = Parent(o))
        for (auto& c : o->Components())
            if (auto* s = dynamic_cast<SelectHandler*>(c.get()))
                if (c->IsActiveAndEnabled() && s->AcceptsSelection()) return o;
    return nullptr;
}

// Collider notifications go to the enabled behaviours of the object.
void Notify(SceneObject& o, void (Behaviour::*fn)()) {
    std::vector<Ref<Behaviour>> targets;
    for (auto& c : o.Components())
        if (auto* b = Behaviour::Of(c.get()))
            if (b->IsActiveAndEnabled()) targets.emplace_back(b);
    for (auto& ref : targets)
        if (ref && ref->IsActiveAndEnabled()) (ref.Get()->*fn)();
}

std::vector<Ref<SceneObject>> ChainOf(SceneObject* o) {
    std::vector<Ref<SceneObject>> chain;
    for (; o; o = Parent(o)) chain.emplace_back(o);
    return chain;
}

bool InChain(const std::vector<Ref<SceneObject>>& chain, const Ref<SceneObject>& o) {
    return std::any_of(chain.begin(), chain.end(), [&](const auto& c) { return c.Is(o.Get()); });
}

// Reads the Press record as it stands, so each step builds a new event. During the down event the
// record holds no pressHandler yet, and pressObject is then the hit object.
PointerEvent MakeEvent(int button) {
    State& s = S();
    PointerEvent ev;
    ev.position = Input::MousePosition();
    ev.delta = Input::MouseDelta();
    ev.scrollDelta = Input::ScrollDelta();
    ev.button = button;
    ev.pointerId = 0;
    if (button >= 0 && button < Input::kButtonCount) {
        const Press& p = s.presses[button];
        ev.pressPosition = p.position;
        ev.pressObject = p.pressHandler ? p.pressHandler.Get() : p.hit.Get();
    }
    return ev;
}

// Only the difference between the two chains is notified, exits before enters. Moving from A to
// its sibling B under P gives A an exit and B an enter, while P is in both chains and hears
// nothing.
void UpdateHover(SceneObject* hover) {
    State& s = S();
    std::vector<Ref<SceneObject>> chain = ChainOf(hover);
    // The state is replaced before any handler runs, so an exit handler that asks for
    // HoveredObject() already gets the new one.
    std::vector<Ref<SceneObject>> old = std::move(s.hoverChain);
    s.hoverChain = chain;
    s.hovered = Ref<SceneObject>(hover);
    PointerEvent ev = MakeEvent(0);
    for (auto& o : old)
        if (o && !InChain(chain, o))
            SendTo<PointerExitHandler>(*o, ev, [](auto& h, auto& e) { h.OnPointerExit(e); });
    for (auto& o : chain)
        if (o && !InChain(old, o))
            SendTo<PointerEnterHandler>(*o, ev, [](auto& h, auto& e) { h.OnPointerEnter(e); });
}

// The three blocks are separate tests, not alternatives, so a press and release reported in the
// same frame both get routed.
void RouteButton(int button, SceneObject* hover) {
    State& s = S();
    Press& p = s.presses[button];
    Vector2 pos = Input::MousePosition();

    if (Input::GetMouseButtonDown(button)) {
        p = {};
        p.active = true;
        p.position = pos;
        p.hit = Ref<SceneObject>(hover);
        // Selection changes before the down event, so an OnPointerDown handler sees the new
        // selection and may still replace it.
        if (button == 0) s.selected = Ref<SceneObject>(FindSelectable(hover));
        PointerEvent ev = MakeEvent(button);
        SceneObject* down =
            Bubble<PointerDownHandler>(hover, ev, [](auto& h, auto& e) { h.OnPointerDown(e); });
        // Clearing the raw pointer keeps the searches below from climbing out of a dead object.
        if (!p.hit) hover = nullptr;  // destroyed by a handler
        SceneObject* click = FindHandler<PointerClickHandler>(hover);
        p.clickHandler = Ref<SceneObject>(click);
        // With no down handler the click handler stands in, so the up event still has an object to
        // start from.
        p.pressHandler = Ref<SceneObject>(down ? down : click);
        p.dragHandler = Ref<SceneObject>(FindDragHandler(hover));
        p.eligibleForClick = true;
    }

    if (p.active && Input::GetMouseButton(button)) {
        // The distance is measured from the press point, not from the last frame. With a threshold
        // of 0 it passes at once and the drag begins without movement.
        if (!p.dragging && p.dragHandler &&
            Vector2::Distance(pos, p.position) >= PointerRouter::DragThreshold()) {
            // Set before the event goes out, so that a CancelPress made inside OnBeginDrag sees
            // the drag and ends it.
            p.dragging = true;
            PointerEvent ev = MakeEvent(button);
            SendTo<BeginDragHandler>(*p.dragHandler, ev,
                                     [](auto& h, auto& e) { h.OnBeginDrag(e); });
            // A drag taken by another object ends the press for the pressed one.
            if (p.pressHandler && !p.pressHandler.Is(p.dragHandler.Get())) {
                // For example, an item inside a scrolling list took the down and the list takes
                // the drag: the item gets its up now and no click later. If one object has both
                // roles, the press goes on and a click is still possible.
                PointerEvent up = MakeEvent(button);
                Bubble<PointerUpHandler>(p.pressHandler.Get(), up,
                                         [](auto& h, auto& e) { h.OnPointerUp(e); });
                p.pressHandler.Reset();
                p.eligibleForClick = false;
            }
        }
        // Not an alternative to the block above: the frame that begins a drag also sends its first
        // OnDrag if the pointer moved. Frames without movement send none.
        if (p.dragging && p.dragHandler && Input::MouseDelta() != Vector2{}) {
            PointerEvent ev = MakeEvent(button);
            SendTo<DragHandler>(*p.dragHandler, ev, [](auto& h, auto& e) { h.OnDrag(e); });
        }
    }

    if (p.active && Input::GetMouseButtonUp(button)) {
        PointerEvent ev = MakeEvent(button);
        if (p.pressHandler)
            Bubble<PointerUpHandler>(p.pressHandler.Get(), ev,
                                     [](auto& h, auto& e) { h.OnPointerUp(e); });
        // Looked up after the up handlers, through the Ref that UpdateHover stored, because they
        // may have destroyed the hovered object.
        SceneObject* releaseClick =
            s.hovered ? FindHandler<PointerClickHandler>(s.hovered.Get()) : nullptr;
        // Handlers are compared, not hit objects: a press on a button's label and a release on its
        // icon both resolve to the button and click it. The clickHandler test keeps two empty
        // results from matching.
        if (p.eligibleForClick && p.clickHandler && p.clickHandler.Is(releaseClick)) {
            PointerEvent click = MakeEvent(button);
            SendTo<PointerClickHandler>(*p.clickHandler, click,
                                        [](auto& h, auto& e) { h.OnPointerClick(e); });
        }
        // The drag ends after the up and the click, and before the reset that forgets its handler.
        if (p.dragging && p.dragHandler) {
            PointerEvent end = MakeEvent(button);
            SendTo<EndDragHandler>(*p.dragHandler, end, [](auto& h, auto& e) { h.OnEndDrag(e); });
        }
        p = {};
    }
}

}  // namespace

// Without a main camera it returns false and leaves world untouched.
bool PointerRouter::ScreenToWorldPlane(Vector2 screen, Vector2* world) {
    Camera* cam = Camera::Main();
    if (!cam) return false;
    Ray ray = cam->ScreenPointToRay(screen);
    Vector2 p = ray.origin.XY();
    // A ray parallel to the plane, or one that crosses it behind its origin, keeps the origin's x
    // and y. From z = -10 with direction z = 1, t is 10.
    if (std::fabs(ray.direction.z) > 1e-6f) {
        float t = -ray.origin.z / ray.direction.z;
        if (t >= 0) p = ray.GetPoint(t).XY();
    }
    *world = p;
    return true;
}

// Adds one entry per collider, so an object with several colliders under the point can appear more
// than once.
std::vector<SceneObject*> PointerRouter::WorldObjectsAt(Vector2 screen) {
    std::vector<SceneObject*> out;
    Camera* cam = Camera::Main();
    if (!cam) return out;
    Vector2 p;
    ScreenToWorldPlane(screen, &p);
    for (Collider2D* c : Physics2D::OverlapPointAll(p)) out.push_back(&c->Owner());
    if (Physics::ColliderCount() > 0)
        for (auto& hit : Physics::RaycastAll(cam->ScreenPointToRay(screen), cam->FarClip()))
            out.push_back(&hit.collider->Owner());
    return out;
}

SceneObject* PointerRouter::WorldObjectAt(Vector2 screen) {
    Camera* cam = Camera::Main();
    if (!cam) return nullptr;
    Vector2 p;
    // The result can be ignored, as the camera was checked above.
    ScreenToWorldPlane(screen, &p);
    // A 2D hit wins over a 3D one even when the 3D collider is nearer to the camera.
    if (Collider2D* c = Physics2D::OverlapPoint(p)) return &c->Owner();
    RaycastHit hit;
    if (Physics::ColliderCount() > 0 &&
        Physics::Raycast(cam->ScreenPointToRay(screen), &hit, cam->FarClip()))
        return &hit.collider->Owner();
    return nullptr;
}

void PointerRouter::Route() {
    State& s = S();
    Vector2 pos = Input::MousePosition();
    // A lifted finger is over nothing once its release has been routed.
    bool lifted = Input::PrimaryIsTouch() && !Input::GetMouseButton(0);
    // In the release frame itself the finger still hits objects, so the up and click find their
    // target; later frames skip both lookups.
    bool liftedEarlier = lifted && !Input::GetMouseButtonUp(0);
    SceneObject* uiHit = s.ui && !liftedEarlier ? s.ui(pos) : nullptr;
    s.overUi = uiHit != nullptr;
    SceneObject* worldHit = uiHit || liftedEarlier ? nullptr : WorldObjectAt(pos);
    // Held as a Ref because the notifications below may destroy the object before the routed
    // events use it.
    Ref<SceneObject> hover(uiHit ? uiHit : worldHit);

    // 1. Collider notifications, primary button only.
    if (Input::GetMouseButtonDown(0)) {
        // Cleared before OnPress is sent, so a claim made inside OnPress holds.
        s.pressClaimed = false;
        s.colliderPress = Ref<SceneObject>(worldHit);
        if (worldHit) Notify(*worldHit, &Behaviour::OnPress);
    } else if (Input::GetMouseButton(0) && s.colliderPress) {
        Notify(*s.colliderPress, &Behaviour::OnDragFrame);
    }
    // A separate test, so a press and release in one frame give OnPress and then OnRelease.
    if (Input::GetMouseButtonUp(0)) {
        if (s.colliderPress) Notify(*s.colliderPress, &Behaviour::OnRelease);
        s.colliderPress.Reset();
    } else if (!Input::GetMouseButton(0)) {
        // Runs only in a frame with neither hold nor release, so the claim can still be read
        // throughout the release frame.
        s.pressClaimed = false;
    }

    // 2. Routed events.
    UpdateHover(hover.Get());
    // The Ref is read again for each button, since handlers of the previous one may have destroyed
    // the object.
    for (int b = 0; b < Input::kButtonCount; ++b) RouteButton(b, hover.Get());
    if (Input::ScrollDelta() != Vector2{} && hover) {
        PointerEvent ev = MakeEvent(0);
        Bubble<ScrollHandler>(hover.Get(), ev, [](auto& h, auto& e) { h.OnScroll(e); });
    }
    if (lifted && !liftedEarlier) UpdateHover(nullptr);
}

SceneObject* PointerRouter::SelectedObject() {
    return S().selected.Get();
}
void PointerRouter::SetSelectedObject(SceneObject* object) {
    S().selected = Ref<SceneObject>(object);
}
void PointerRouter::SetUiRaycaster(UiRaycaster raycaster) {
    S().ui = std::move(raycaster);
}
bool PointerRouter::IsPointerOverUi() {
    return S().overUi;
}
SceneObject* PointerRouter::HoveredObject() {
    return S().hovered.Get();
}
float PointerRouter::DragThreshold() {
    float t = S().dragThreshold;
    // At 320 dpi the default is 10 * 320 / 160 = 20 pixels.
    return t >= 0 ? t : 10 * Screen::Dpi() / 160;
}
void PointerRouter::SetDragThreshold(float pixels) {
    // Clamped because a negative value would mean the density default: passing -5 stores 0.
    S().dragThreshold = std::max(0.0f, pixels);
}

void PointerRouter::ClaimPress() {
    State& s = S();
    // The release frame counts as part of the press; with the button idle the call does nothing.
    if (Input::GetMouseButton(0) || Input::GetMouseButtonUp(0)) s.pressClaimed = true;
}
bool PointerRouter::IsPressClaimed() {
    return S().pressClaimed;
}

void PointerRouter::CancelPress(int button) {
    if (button < 0 || button >= Input::kButtonCount) return;
    Press& p = S().presses[button];
    if (!p.active) return;
    if (p.pressHandler) {
        PointerEvent up = MakeEvent(button);
        Bubble<PointerUpHandler>(p.pressHandler.Get(), up,
                                 [](auto& h, auto& e) { h.OnPointerUp(e); });
    }
    if (p.dragging && p.dragHandler) {
        PointerEvent end = MakeEvent(button);
        SendTo<EndDragHandler>(*p.dragHandler, end, [](auto& h, auto& e) { h.OnEndDrag(e); });
    }
    // Still active, so that its release is taken without a click.
    p.pressHandler.Reset();
    p.clickHandler.Reset();
    // With no drag handler left, further movement under the held button cannot begin another drag.
    p.dragHandler.Reset();
    p.dragging = false;
    p.eligibleForClick = false;
}

}  // namespace engine
