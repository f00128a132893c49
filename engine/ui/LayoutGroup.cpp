/*
 * Keeps the list of enabled layout groups, notices when their children change, and lays out rows
 * and columns. Enabling or disabling a group updates the list and marks the tree dirty; Arrange
 * then remembers the children it placed, and ChildrenChanged compares against that memory.
 * LinearLayout serves both directions with one routine that works along and across the line, and
 * turns back to x and y when it builds each slot.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>

#include "engine/core/LiveList.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/ui/LayoutRect.h"
#include "engine/ui/UiLayout.h"

namespace engine {

namespace {
LiveList<LayoutGroup>& Registry() {
    return Runtime::Get<LiveList<LayoutGroup>>();
}
}  // namespace

void Padding::Describe(TypeBuilder<Padding>& type) {
    type.Field("left", &Padding::left);
    type.Field("right", &Padding::right);
    type.Field("top", &Padding::top);
    type.Field("bottom", &Padding::bottom);
}

void LayoutGroup::Describe(TypeBuilder<LayoutGroup>& type) {
    type.Field("padding", &LayoutGroup::padding);
    type.Field("childAlignment", &LayoutGroup::childAlignment);
}

LayoutGroup::~LayoutGroup() {
    // Keeps the list free of a pointer to a destroyed group.
    Registry().Remove(m_registrySlot);
}

void LayoutGroup::OnEnabled() {
    if (m_registrySlot == LiveList<LayoutGroup>::kNone) Registry().Add(this, m_registrySlot);
    // Forgets the last placement, so any children present count as changed at the next check.
    m_seen.clear();
    SetDirty();
}

void LayoutGroup::OnDisabled() {
    Registry().Remove(m_registrySlot);
    SetDirty();
}

const std::vector<LayoutGroup*>& LayoutGroup::ActiveGroups() {
    return Registry().Items();
}

void LayoutGroup::SetDirty() {
    // Changes made during a layout pass do not ask for another one.
    if (!UiLayout::IsLayingOut()) UiLayout::MarkDirty(Owner());
}

std::vector<LayoutRect*> LayoutGroup::LaidOutChildren() const {
    std::vector<LayoutRect*> out;
    for (engine::Transform* child : Owner().Transform().Children()) {
        SceneObject& o = child->Owner();
        if (!o.IsActiveSelf() || o.IsDestroying()) continue;
        if (auto* rect = o.GetComponent<LayoutRect>()) out.push_back(rect);
    }
    return out;
}

bool LayoutGroup::ChildrenChanged() {
    std::vector<LayoutRect*> now = LaidOutChildren();
    bool same = now.size() == m_seen.size();
    // Compares pointers in order, so a reordering counts as a change. m_seen is never
    // dereferenced, so entries for destroyed children do no harm here.
    for (size_t i = 0; same && i < now.size(); ++i) same = now[i] == m_seen[i];
    if (same) return false;
    m_seen.assign(now.begin(), now.end());
    return true;
}

void LayoutGroup::PlaceChild(LayoutRect& child, const Rect& parentRect, const Rect& slot) {
    // With both anchors on the parent's top-left corner, sizeDelta is the size itself and the
    // position is the pivot's offset from that corner. For a parent from (-100, -50) to (100, 50),
    // a 40 by 30 slot at (-90, 10) and a centred pivot, the pivot is at (-70, 25) and the offset
    // is (30, -25).
    child.m_anchorMin = child.m_anchorMax = {0, 1};
    child.m_sizeDelta = slot.Size();
    Vector2 pivotPos{slot.x + child.m_pivot.x * slot.width, slot.y + child.m_pivot.y * slot.height};
    child.m_anchoredPosition = pivotPos - Vector2{parentRect.XMin(), parentRect.YMax()};
}

// ---- rows and columns ---------------------------------------------------------------

Vector2 LinearLayout::ChildSize(LayoutRect& child) const {
    // Measuring and arranging both go through here, so they see the same child sizes before any
    // expansion.
    Vector2 own = child.SizeIn(UiLayout::LocalRectOf(&Owner()));
    if (!controlChildWidth && !controlChildHeight) return own;
    Vector2 preferred = UiLayout::PreferredSize(child.Owner());
    return {controlChildWidth ? preferred.x : own.x, controlChildHeight ? preferred.y : own.y};
}

Vector2 LinearLayout::PreferredSize() {
    float along = 0, across = 0;
    auto children = LaidOutChildren();
    for (LayoutRect* child : children) {
        Vector2 s = ChildSize(*child);
        along += m_horizontal ? s.x : s.y;
        across = std::max(across, m_horizontal ? s.y : s.x);
    }
    if (!children.empty()) along += spacing * static_cast<float>(children.size() - 1);
    Vector2 pad = padding.Total();
    return m_horizontal ? Vector2{along + pad.x, across + pad.y}
                        : Vector2{across + pad.x, along + pad.y};
}

void LinearLayout::Arrange(const Rect& rect) {
    auto children = LaidOutChildren();
    RememberChildren(children);
    if (children.empty()) return;
    Rect inner{rect.x + padding.left, rect.y + padding.bottom, rect.width - padding.Total().x,
               rect.height - padding.Total().y};
    Vector2 align = AlignmentFactors(childAlignment);
    bool controlAlong = m_horizontal ? controlChildWidth : controlChildHeight;
    bool controlAcross = m_horizontal ? controlChildHeight : controlChildWidth;
    bool expandAlong = m_horizontal ? expandChildWidth : expandChildHeight;
    bool expandAcross = m_horizontal ? expandChildHeight : expandChildWidth;
    float innerAlong = m_horizontal ? inner.width : inner.height;
    float innerAcross = m_horizontal ? inner.height : inner.width;

    std::vector<Vector2> sizes;  // x along the line, y across it
    float total = spacing * static_cast<float>(children.size() - 1);
    for (LayoutRect* child : children) {
        Vector2 s = ChildSize(*child);
        Vector2 la = m_horizontal ? s : Vector2{s.y, s.x};
        // Filling the inner size across the line takes both control and expand; control alone
        // leaves the preferred size.
        if (controlAcross && expandAcross) la.y = innerAcross;
        sizes.push_back(la);
        total += la.x;
    }
    // Children only grow, never shrink. In 300 units, children of 50 and 100 with spacing 10 total
    // 160, so each gains 70: 120 + 10 + 170 = 300. If they need more than there is, they run past
    // the inner rectangle.
    if (controlAlong && expandAlong && total < innerAlong) {
        float extra = (innerAlong - total) / static_cast<float>(children.size());
        for (auto& s : sizes) s.x += extra;
        total = innerAlong;
    }
    // Rows run left to right; columns run top to bottom.
    float alongAlign = m_horizontal ? align.x : 1.0f - align.y;
    float acrossAlign = m_horizontal ? align.y : align.x;
    // The room left before the first child. After an expansion it is 0; with 300 inside, a total
    // of 160 and centre alignment it is 70.
    float pos = (innerAlong - total) * alongAlign;
    for (size_t i = 0; i < children.size(); ++i) {
        Vector2 s = sizes[i];
        float across = (innerAcross - s.y) * acrossAlign;
        // In sizes, x is the length along the line, so for a column s.x is the height. A column's
        // pos counts down from the top edge, and s.x is taken off as well to reach the slot's
        // bottom.
        Rect slot = m_horizontal ? Rect{inner.x + pos, inner.y + across, s.x, s.y}
                                 : Rect{inner.x + across, inner.YMax() - pos - s.x, s.y, s.x};
        PlaceChild(*children[i], rect, slot);
        pos += s.x + spacing;
    }
}

}  // namespace engine
