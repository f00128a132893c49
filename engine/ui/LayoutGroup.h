// LayoutGroup: the common part of RowLayout, ColumnLayout and GridLayout. A group places its
// active children that have a LayoutRect (anchored to its top-left corner) inside its
// rectangle less the padding; children without a LayoutRect are left alone.
#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/ui/UiTypes.h"

namespace engine {

class LayoutRect;

class LayoutGroup : public Behaviour {
public:
    static void Describe(TypeBuilder<LayoutGroup>& type);
    ~LayoutGroup() override;

    Padding padding;
    UiAlignment childAlignment = UiAlignment::UpperLeft;

    // Engine only: places the children inside rect (this object's local rectangle).
    virtual void Arrange(const Rect& rect) = 0;
    // The size the children need, padding included.
    virtual Vector2 PreferredSize() = 0;
    // Marks the tree for a layout (after changing a field from code).
    void SetDirty();
    // The children this group places, in sibling order.
    std::vector<LayoutRect*> LaidOutChildren() const;

    // Engine only: true (once) when the laid-out children changed since the last check.
    bool ChildrenChanged();
    static const std::vector<LayoutGroup*>& ActiveGroups();

protected:
    void OnEnabled() override;
    void OnDisabled() override;
    // Puts a child's rectangle at slot (a rectangle in this object's local space).
    static void PlaceChild(LayoutRect& child, const Rect& parentRect, const Rect& slot);
    // What Arrange placed, so that the end-of-frame check does not lay it out again.
    void RememberChildren(const std::vector<LayoutRect*>& children) {
        m_seen.assign(children.begin(), children.end());
    }

private:
    std::vector<const LayoutRect*> m_seen;
    size_t m_registrySlot = static_cast<size_t>(-1);  // in the list of enabled groups
};

// A row or a column: children one after another along one axis.
class LinearLayout : public LayoutGroup {
public:
    float spacing = 0;
    // The group sets the children's size on that axis: their preferred size along the
    // line, the whole inner size across it.
    bool controlChildWidth = false;
    bool controlChildHeight = false;
    // With control of the size along the line, the children share the spare room.
    bool expandChildWidth = false;
    bool expandChildHeight = false;

    void Arrange(const Rect& rect) override;
    Vector2 PreferredSize() override;

protected:
    explicit LinearLayout(bool horizontal) : m_horizontal(horizontal) {}
    template <class T>
    static void DescribeLinear(TypeBuilder<T>& type);

private:
    Vector2 ChildSize(LayoutRect& child) const;
    bool m_horizontal;
};

template <class T>
void LinearLayout::DescribeLinear(TypeBuilder<T>& type) {
    type.template Base<LayoutGroup>();
    type.Field("spacing", &LinearLayout::spacing);
    type.Field("controlChildWidth", &LinearLayout::controlChildWidth);
    type.Field("controlChildHeight", &LinearLayout::controlChildHeight);
    type.Field("expandChildWidth", &LinearLayout::expandChildWidth);
    type.Field("expandChildHeight", &LinearLayout::expandChildHeight);
}

}  // namespace engine
