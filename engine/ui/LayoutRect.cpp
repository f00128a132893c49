/*
 * Works out where a UI rectangle lies inside its parent and writes that place into the Transform's
 * local x and y. Changes to anchors, pivot or size delta mark the tree dirty in UiLayout, and
 * Place turns them into m_rect and a position, while SetAnchoredPosition writes the Transform at
 * once. Reads of the rectangle pass through Refresh first, so that pending layouts run before
 * m_rect is used. The last written position and parent are remembered, and a mismatch with them
 * reveals a Transform moved from outside.
 */
#include "engine/ui/LayoutRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/ui/UiLayout.h"

namespace engine {

void LayoutRect::Describe(TypeBuilder<LayoutRect>& type) {
    type.Field("anchorMin", &LayoutRect::m_anchorMin);
    type.Field("anchorMax", &LayoutRect::m_anchorMax);
    type.Field("pivot", &LayoutRect::m_pivot);
    type.Field("anchoredPosition", &LayoutRect::m_anchoredPosition);
    type.Field("sizeDelta", &LayoutRect::m_sizeDelta);
}

void LayoutRect::OnCreated() {
    MarkLayoutDirty();
}
void LayoutRect::OnEnabled() {
    MarkLayoutDirty();
}
void LayoutRect::OnDisabled() {
    MarkLayoutDirty();
}

void LayoutRect::MarkLayoutDirty() {
    // A change made while a layout runs is stored but requests no further layout.
    if (!UiLayout::IsLayingOut()) UiLayout::MarkDirty(Owner());
}

void LayoutRect::SetAnchorMin(Vector2 v) {
    if (v == m_anchorMin) return;
    m_anchorMin = v;
    MarkLayoutDirty();
}

void LayoutRect::SetAnchorMax(Vector2 v) {
    if (v == m_anchorMax) return;
    m_anchorMax = v;
    MarkLayoutDirty();
}

void LayoutRect::SetPivot(Vector2 v) {
    if (v == m_pivot) return;
    m_pivot = v;
    MarkLayoutDirty();
}

void LayoutRect::SetSizeDelta(Vector2 v) {
    if (v == m_sizeDelta) return;
    m_sizeDelta = v;
    MarkLayoutDirty();
}

void LayoutRect::SetSize(Vector2 size) {
    // The parent's size enters the sum, so pending layouts have to run first.
    Refresh();
    engine::Rect parent =
        UiLayout::LocalRectOf(Transform().Parent() ? &Transform().Parent()->Owner() : nullptr);
    // The inverse of SizeIn: for a width of 300 in a parent 400 wide with anchors 0.25 and 0.75,
    // the delta is 300 - 400 * 0.5 = 100.
    SetSizeDelta(size - Vector2::Scale(parent.Size(), m_anchorMax - m_anchorMin));
}

void LayoutRect::Refresh() {
    if (UiLayout::IsLayingOut()) return;
    UiLayout::EnsureUpdated();
    // Checked after the pending layouts, because one of them may already have taken in the outside
    // move through Place.
    if (MovedExternally()) UiLayout::ForceUpdate(*this);
}

Vector2 LayoutRect::AnchoredPosition() {
    Refresh();
    return m_anchoredPosition;
}

void LayoutRect::SetAnchoredPosition(Vector2 p) {
    Refresh();
    m_anchoredPosition = p;
    // Only this object moves: no layout of the tree, so tweens stay cheap.
    const engine::Transform* parent = Transform().Parent();
    WriteLocalPosition(UiLayout::LocalRectOf(parent ? &parent->Owner() : nullptr));
}

bool LayoutRect::MovedExternally() const {
    // Before the first placement there is no written position to compare with, so the stored
    // anchored position wins over the Transform's.
    if (!m_placed) return false;
    const engine::Transform& t = Transform();
    Vector3 local = t.LocalPosition();
    return t.Parent() != m_placedParent || local.x != m_writtenLocal.x ||
           local.y != m_writtenLocal.y;
}

Vector2 LayoutRect::AnchorReference(const engine::Rect& parent) const {
    Vector2 lo{parent.x + parent.width * m_anchorMin.x, parent.y + parent.height * m_anchorMin.y};
    Vector2 hi{parent.x + parent.width * m_anchorMax.x, parent.y + parent.height * m_anchorMax.y};
    // The pivot picks the point between the anchors: with anchors at x 0 and 1 in a parent from
    // -50 to 50, a pivot of 0.25 gives -25. When the anchors meet, the pivot has no effect.
    return {Lerp(lo.x, hi.x, m_pivot.x), Lerp(lo.y, hi.y, m_pivot.y)};
}

void LayoutRect::Place(const engine::Rect& parentRect) {
    // Has to come before WriteLocalPosition, which would overwrite the outside move and the record
    // that reveals it.
    if (MovedExternally()) {
        Vector3 local = Transform().LocalPosition();
        m_anchoredPosition = Vector2{local.x, local.y} - AnchorReference(parentRect);
    }
    Vector2 size = SizeIn(parentRect);
    // The origin is the pivot: a 200 by 100 size with pivot (0.5, 0) gives x -100, y 0.
    m_rect = {-m_pivot.x * size.x, -m_pivot.y * size.y, size.x, size.y};
    WriteLocalPosition(parentRect);
}

void LayoutRect::WriteLocalPosition(const engine::Rect& parentRect) {
    engine::Transform& t = Transform();
    Vector2 p = AnchorReference(parentRect) + m_anchoredPosition;
    Vector3 local = t.LocalPosition();
    if (local.x != p.x || local.y != p.y) t.SetLocalPosition({p.x, p.y, local.z});
    // Recorded even when the Transform already held p, since MovedExternally compares exactly
    // against these values.
    m_writtenLocal = p;
    m_placedParent = t.Parent();
    m_placed = true;
}

engine::Rect LayoutRect::Rect() {
    Refresh();
    return m_rect;
}

std::array<Vector3, 4> LayoutRect::WorldCorners() {
    // Fetched before the matrix, because the refresh inside Rect() may still move the Transform.
    engine::Rect r = Rect();
    const Matrix4& m = Transform().LocalToWorld();
    return {m.MultiplyPoint({r.XMin(), r.YMin(), 0}), m.MultiplyPoint({r.XMin(), r.YMax(), 0}),
            m.MultiplyPoint({r.XMax(), r.YMax(), 0}), m.MultiplyPoint({r.XMax(), r.YMin(), 0})};
}

Vector2 LayoutRect::ScreenCenter() {
    engine::Rect r = Rect();
    return Transform().LocalToWorld().MultiplyPoint({r.Center().x, r.Center().y, 0}).XY();
}

engine::Rect LayoutRect::ScreenRect() {
    auto c = WorldCorners();
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (auto& p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

Vector2 LayoutRect::ScreenToLocal(Vector2 screen) {
    // The rectangle itself is not read here, just the matrix, so running the pending layouts is
    // enough.
    UiLayout::EnsureUpdated();
    return Transform().WorldToLocal().MultiplyPoint({screen.x, screen.y, 0}).XY();
}

bool LayoutRect::ContainsScreenPoint(Vector2 screen) {
    return QuadContains(WorldCorners(), screen);
}

bool LayoutRect::QuadContains(const std::array<Vector3, 4>& c, Vector2 p) {
    // Same side of all four edges; a quad squashed to nothing contains no point.
    float area = 0;
    bool pos = false, neg = false;
    for (size_t i = 0; i < 4; ++i) {
        Vector2 a = c[i].XY(), b = c[(i + 1) % 4].XY();
        float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        // Sums to twice the signed area; the sign depends on the winding, hence the fabs below.
        area += a.x * b.y - b.x * a.y;
        if (cross > 0) pos = true;
        if (cross < 0) neg = true;
    }
    // Without this, four equal corners would give zero for each cross product and the quad would
    // contain every point.
    if (std::fabs(area) < 1e-6f) return false;
    // A point exactly on an edge gives a zero cross product, sets neither flag for it and can
    // still count as inside.
    return !(pos && neg);
}

}  // namespace engine
