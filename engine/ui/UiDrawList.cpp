/*
 * Flattens the canvas trees into one list of draw items. Collect first brings the layout up to
 * date, because clips are read from screen rectangles, then walks each active root canvas depth
 * first. Alpha, raycast blocking and clip travel down by value, so one branch cannot affect its
 * siblings, while the list of scroll-view viewports is shared by the whole walk and trimmed on the
 * way back up.
 */
#include "engine/ui/UiDrawList.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutRect.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UiKinds.h"
#include "engine/ui/UiLayout.h"

namespace engine {

namespace {

// What a node hands to its children. clip has a meaning only while clipped is true.
struct WalkState {
    float alpha = 1;
    bool blocks = true;
    bool clipped = false;
    Rect clip;
};

// Rectangles that do not overlap give a zero size, never a negative one: x 0..100 against x
// 150..200 gives x0 = 150, x1 = 100 and a width of 0.
Rect Intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.XMax(), b.XMax()), y1 = std::min(a.YMax(), b.YMax());
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

void Walk(SceneObject& node, WalkState state, Canvas* canvas,
          std::vector<const LayoutRect*>& viewports, std::vector<UiDrawItem>& out) {
    if (!node.IsActiveSelf() || node.IsDestroying()) return;
    // Both marks are taken before the components are read: what lies past them was added by this
    // object or below it.
    size_t viewportMark = viewports.size();
    size_t graphicsMark = out.size();
    const LayoutRect* ownRect = nullptr;
    // One look-up per component; the casts are then known to hold.
    for (auto& c : node.Components()) {
        Component* comp = c.get();
        uint8_t kind = UiKinds::Of(comp);
        if (kind == kUiNone || !comp->IsEnabled()) continue;
        if (kind & kUiLayoutRect) ownRect = static_cast<const LayoutRect*>(comp);
        if (kind & kUiCanvasGroup) {
            auto* group = static_cast<CanvasGroup*>(comp);
            // Drops what was inherited before this group's own values are applied, so the order of
            // these two steps matters. With 0.5 above and 0.8 here, alpha is 0.4 normally and 0.8
            // when parents are ignored.
            if (group->ignoreParentGroups) {
                state.alpha = 1;
                state.blocks = true;
            }
            state.alpha *= Clamp01(group->alpha);
            state.blocks = state.blocks && group->blocksRaycasts;
        }
        if (kind & kUiScrollView)
            if (LayoutRect* v = static_cast<ScrollView*>(comp)->ViewportRect())
                viewports.push_back(v);
        if (kind & kUiGraphic) {
            UiDrawItem item;
            item.graphic = static_cast<Graphic*>(comp);
            item.canvas = canvas;
            out.push_back(item);
        }
    }
    // A viewport clips when the walk reaches its own object, not at the scroll view that named it.
    // Other children of the scroll view therefore stay unclipped, and nested viewports narrow the
    // clip further.
    if (ownRect && !viewports.empty() &&
        std::find(viewports.begin(), viewports.end(), ownRect) != viewports.end()) {
        Rect r = const_cast<LayoutRect*>(ownRect)->ScreenRect();
        state.clip = state.clipped ? Intersect(state.clip, r) : r;
        state.clipped = true;
    }
    // Groups and clips of this object count for its own graphics too, whatever the order.
    for (size_t i = graphicsMark; i < out.size(); ++i) {
        // Items were pushed with default values in the loop over components and are completed
        // here, before the children add theirs, so the range holds this object's graphics only.
        UiDrawItem& item = out[i];
        item.color = item.graphic->color * item.graphic->Tint();
        item.color.a *= state.alpha;
        item.blocksRaycasts = state.blocks;
        item.clipped = state.clipped;
        item.clip = state.clip;
    }
    for (engine::Transform* child : node.Transform().Children())
        Walk(child->Owner(), state, canvas, viewports, out);
    // Forgets the viewports named by this object, which count only within its subtree.
    viewports.resize(viewportMark);
}

}  // namespace

void UiDrawList::Collect(std::vector<UiDrawItem>& out) {
    out.clear();
    UiLayout::EnsureUpdated();
    std::vector<const LayoutRect*> viewports;
    for (Canvas* canvas : Canvas::RootsInDrawOrder()) {
        if (!canvas->Owner().IsActiveInHierarchy()) continue;
        // Groups above the canvas count too.
        WalkState state;
        // The walk starts at the canvas, so groups on its ancestors would be missed unless their
        // combined state is the starting value.
        const engine::Transform* parent = canvas->Owner().Transform().Parent();
        if (parent) {
            CanvasGroup::State above = CanvasGroup::Inherited(parent->Owner());
            state.alpha = above.alpha;
            state.blocks = above.blocksRaycasts;
        }
        viewports.clear();
        Walk(canvas->Owner(), state, canvas, viewports, out);
    }
}

}  // namespace engine
