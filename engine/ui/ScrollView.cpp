/*
 * Scrolls a content rectangle by changing its anchored position, for drags, the wheel, normalised
 * positions and the glide after a release. These paths meet in MoveContentTo, which moves the
 * content, measures it against the viewport with ComputeBounds, corrects it by ClampOffset and
 * reports the result. The measuring is done in the content's parent space, so offsets add directly
 * to the anchored position. OnLateFrame measures the speed during a drag, and afterwards lets it
 * decay or pulls content back that has come off the edges.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/ui/LayoutRect.h"

namespace engine {

namespace {
// Hidden extents up to this size count as nothing to scroll, which also keeps the normalised
// position from dividing by almost zero.
constexpr float kEpsilon = 0.01f;
}

void ScrollView::Describe(TypeBuilder<ScrollView>& type) {
    type.Field("horizontal", &ScrollView::horizontal);
    type.Field("vertical", &ScrollView::vertical);
    type.Field("content", &ScrollView::content);
    type.Field("viewport", &ScrollView::viewport);
    type.Field("inertia", &ScrollView::inertia);
    type.Field("decelerationRate", &ScrollView::decelerationRate);
    type.Field("scrollSensitivity", &ScrollView::scrollSensitivity);
}

LayoutRect* ScrollView::ViewportRect() const {
    if (LayoutRect* v = viewport.Get()) return v;
    return GetComponent<LayoutRect>();
}

Vector2 ScrollView::ScreenToContentParent(Vector2 screen) const {
    const engine::Transform* parent = content ? content->Transform().Parent() : nullptr;
    // Without a content or a parent there is no space to convert into, and the screen point is
    // returned unchanged.
    if (!parent) return screen;
    return parent->WorldToLocal().MultiplyPoint({screen.x, screen.y, 0}).XY();
}

bool ScrollView::ComputeBounds(Bounds& view, Bounds& contentBounds) {
    LayoutRect* c = content.Get();
    LayoutRect* v = ViewportRect();
    // A content that is its own viewport has no edges to be kept within, so callers treat it like
    // a missing one.
    if (!c || !v || c == v) return false;
    auto corners = v->WorldCorners();
    view.min = view.max = ScreenToContentParent(corners[0].XY());
    // The viewport may be scaled or turned relative to the content's parent, so its bounds are
    // taken over all four corners.
    for (auto& p : corners) {
        Vector2 q = ScreenToContentParent(p.XY());
        view.min = {std::min(view.min.x, q.x), std::min(view.min.y, q.y)};
        view.max = {std::max(view.max.x, q.x), std::max(view.max.y, q.y)};
    }
    // Read before the local position, since Rect() may run a layout that moves the Transform.
    engine::Rect r = c->Rect();
    Vector3 pos = c->Transform().LocalPosition();
    Vector3 scale = c->Transform().LocalScale();
    // At position 10 with scale 2, a rectangle from -50 to 50 spans -90 to 110. A negative scale
    // swaps a and b, which the min and max below put in order.
    Vector2 a{pos.x + r.XMin() * scale.x, pos.y + r.YMin() * scale.y};
    Vector2 b{pos.x + r.XMax() * scale.x, pos.y + r.YMax() * scale.y};
    contentBounds.min = {std::min(a.x, b.x), std::min(a.y, b.y)};
    contentBounds.max = {std::max(a.x, b.x), std::max(a.y, b.y)};
    return true;
}

Vector2 ScrollView::ClampOffset(const Bounds& view, const Bounds& cb) const {
    Vector2 offset{};
    // With the viewport at x 0 to 100, content at 20 to 220 hides 100 and gets offset -20, while
    // content at -150 to 50 gets +50. Content that covers the viewport gets zero.
    Vector2 hidden = cb.Size() - view.Size();
    // Across: a content narrower than the viewport sits at its left edge.
    if (hidden.x <= kEpsilon)
        offset.x = view.min.x - cb.min.x;
    else if (cb.min.x > view.min.x)
        offset.x = view.min.x - cb.min.x;
    else if (cb.max.x < view.max.x)
        offset.x = view.max.x - cb.max.x;
    // Down: a content shorter than the viewport sits at its top.
    if (hidden.y <= kEpsilon)
        offset.y = view.max.y - cb.max.y;
    else if (cb.max.y < view.max.y)
        offset.y = view.max.y - cb.max.y;
    else if (cb.min.y > view.min.y)
        offset.y = view.min.y - cb.min.y;
    return offset;
}

void ScrollView::MoveContentTo(Vector2 anchoredPosition) {
    LayoutRect* c = content.Get();
    if (!c) return;
    // The content is moved first and corrected afterwards, because ComputeBounds measures where it
    // actually stands.
    c->SetAnchoredPosition(anchoredPosition);
    Bounds view, cb;
    if (ComputeBounds(view, cb)) {
        Vector2 offset = ClampOffset(view, cb);
        if (offset != Vector2{}) {
            // Hitting an edge stops the glide on that axis and leaves the other axis running.
            if (std::fabs(offset.x) > 0) m_velocity.x = 0;
            if (std::fabs(offset.y) > 0) m_velocity.y = 0;
            c->SetAnchoredPosition(c->AnchoredPosition() + offset);
        }
    }
    // Runs for each move, even one that the clamping undid completely.
    if (!onValueChanged.Empty()) onValueChanged.Invoke(NormalizedPosition());
}

Vector2 ScrollView::NormalizedPosition() {
    Bounds view, cb;
    if (!ComputeBounds(view, cb)) return {0, 1};
    Vector2 hidden = cb.Size() - view.Size();
    Vector2 n{0, 1};
    // With the viewport at 0 to 100 and content at -50 to 250, 200 are hidden and x is 50 / 200 =
    // 0.25. An axis with nothing hidden keeps its default, left or top.
    if (hidden.x > kEpsilon) n.x = (view.min.x - cb.min.x) / hidden.x;
    if (hidden.y > kEpsilon) n.y = (view.min.y - cb.min.y) / hidden.y;
    return n;
}

void ScrollView::SetNormalizedPosition(Vector2 position) {
    LayoutRect* c = content.Get();
    Bounds view, cb;
    if (!c || !ComputeBounds(view, cb)) return;
    Vector2 hidden = cb.Size() - view.Size();
    Vector2 delta{};
    // Solves the formula of NormalizedPosition for the content's left edge: 0.25 of 200 hidden
    // puts it 50 left of the viewport's. Positions outside 0 to 1 are brought back by
    // MoveContentTo.
    if (hidden.x > kEpsilon) delta.x = (view.min.x - position.x * hidden.x) - cb.min.x;
    if (hidden.y > kEpsilon) delta.y = (view.min.y - position.y * hidden.y) - cb.min.y;
    m_velocity = {};
    MoveContentTo(c->AnchoredPosition() + delta);
}

void ScrollView::SetHorizontalNormalizedPosition(float x) {
    SetNormalizedPosition({x, NormalizedPosition().y});
}

void ScrollView::SetVerticalNormalizedPosition(float y) {
    SetNormalizedPosition({NormalizedPosition().x, y});
}

void ScrollView::OnBeginDrag(PointerEvent& event) {
    if (event.button != 0 || !content) return;
    m_dragging = true;
    m_velocity = {};
    // From where the press began, so that the content stays under the finger.
    m_pointerStart = ScreenToContentParent(event.pressPosition);
    m_contentStart = content->AnchoredPosition();
    m_lastPosition = m_contentStart;
    m_hasLast = true;
}

void ScrollView::OnDrag(PointerEvent& event) {
    if (event.button != 0 || !m_dragging || !content) return;
    // Measured from the start of the drag rather than from the last event, so clamped moves do not
    // build up an error between pointer and content.
    Vector2 delta = ScreenToContentParent(event.position) - m_pointerStart;
    if (!horizontal) delta.x = 0;
    if (!vertical) delta.y = 0;
    MoveContentTo(m_contentStart + delta);
}

void ScrollView::OnEndDrag(PointerEvent& event) {
    if (event.button != 0) return;
    // The velocity is left as it is, for OnLateFrame to glide on.
    m_dragging = false;
}

void ScrollView::OnScroll(PointerEvent& event) {
    if (!content) return;
    Vector2 delta = event.scrollDelta;
    delta.y = -delta.y;  // the wheel forward shows what is above
    if (vertical && !horizontal) {
        // With one scroll axis, the stronger of the two wheel directions drives it, so a sideways
        // wheel can also move a vertical list.
        if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
        delta.x = 0;
    }
    if (horizontal && !vertical) {
        if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
        delta.y = 0;
    }
    // Ends a running glide, which would otherwise add to the wheel's step.
    m_velocity = {};
    MoveContentTo(content->AnchoredPosition() + delta * scrollSensitivity);
}

void ScrollView::OnDisabled() {
    m_dragging = false;
    m_velocity = {};
    m_hasLast = false;
}

void ScrollView::OnLateFrame() {
    LayoutRect* c = content.Get();
    if (!c) return;
    float dt = Time::UnscaledDelta();
    Vector2 position = c->AnchoredPosition();
    if (m_dragging) {
        // A smoothed speed of the drag, for the glide after the release.
        if (m_hasLast && dt > 0) {
            Vector2 v = (position - m_lastPosition) / dt;
            // A frame of 0.016 s takes over 16% of the new speed, and frames of 0.1 s or longer
            // take all of it. Holding still before the release therefore lets the speed fade.
            m_velocity = Vector2::Lerp(m_velocity, v, std::min(1.0f, dt * 10));
        }
        m_lastPosition = position;
        m_hasLast = true;
        return;
    }
    m_hasLast = false;
    // Below one unit per second on both axes the glide counts as finished.
    if (inertia && dt > 0 && (std::fabs(m_velocity.x) > 1 || std::fabs(m_velocity.y) > 1)) {
        if (!horizontal) m_velocity.x = 0;
        if (!vertical) m_velocity.y = 0;
        // The power makes the decay independent of the frame rate: two steps of 0.5 s multiply to
        // the same factor as one of 1 s.
        m_velocity = m_velocity * std::pow(Clamp01(decelerationRate), dt);
        MoveContentTo(position + m_velocity * dt);
        return;
    }
    m_velocity = {};
    // Content that changed size (entries removed) comes back within the edges.
    Bounds view, cb;
    if (ComputeBounds(view, cb)) {
        Vector2 offset = ClampOffset(view, cb);
        // The tolerance keeps rounding errors from causing a move, and with it an onValueChanged
        // call, in every idle frame.
        if (std::fabs(offset.x) > 1e-3f || std::fabs(offset.y) > 1e-3f)
            MoveContentTo(position + offset);
    }
}

}  // namespace engine
