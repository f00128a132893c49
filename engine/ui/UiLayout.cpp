/*
 * Keeps a list of trees waiting for layout and works through it on demand. MarkDirty finds how far
 * up a change reaches and records that object; EnsureUpdated later takes the list and runs
 * LayoutTree on each entry. Sizes that come from content are fitted from the leaves up, then
 * rectangles are placed from the root down. A running counter makes nested requests return at
 * once, so code called during a layout reads the values reached so far.
 */
#include "engine/ui/UiLayout.h"

#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FitToContent.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/LayoutRect.h"
#include "engine/ui/TextLabel.h"

namespace engine {

namespace {
// screen starts at zero, so the first check with a real screen size marks every root canvas.
// anyDirty lets EnsureUpdated return early and has to be kept in step with dirtyRoots.
struct LayoutState {
    std::vector<Ref<SceneObject>> dirtyRoots;
    int running = 0;
    bool anyDirty = false;
    Vector2 screen{};
};

LayoutState& L() {
    return Runtime::Get<LayoutState>();
}

std::vector<Ref<SceneObject>>& DirtyRoots() {
    return L().dirtyRoots;
}

// Counts up for the length of a scope and down again on every way out of it.
struct RunningScope {
    explicit RunningScope(int& counter) : c(counter) { ++c; }
    ~RunningScope() { --c; }
    int& c;
};
}  // namespace

// Goes all the way to the top and remembers the last match, so a plain object between two
// rectangles does not end the search.
SceneObject& UiLayout::LayoutRoot(SceneObject& object) {
    SceneObject* root = &object;
    for (engine::Transform* t = object.Transform().Parent(); t; t = t->Parent()) {
        SceneObject& o = t->Owner();
        if (o.GetComponent<LayoutRect>() || o.GetComponent<Canvas>()) root = &o;
    }
    return *root;
}

SceneObject& UiLayout::DirtyRoot(SceneObject& object) {
    // A change reaches up only as far as sizes depend on children: through layout groups
    // and fitted parents. A root canvas's tree is the most it can be.
    SceneObject* root = &object;
    for (engine::Transform* t = object.Transform().Parent(); t; t = t->Parent()) {
        SceneObject& parent = t->Owner();
        // Tests the object reached so far, not the parent: a root canvas sizes itself, so nothing
        // above it depends on this change.
        if (auto* canvas = root->GetComponent<Canvas>(); canvas && canvas->IsRoot()) break;
        auto* group = parent.GetComponent<LayoutGroup>();
        auto* fit = parent.GetComponent<FitToContent>();
        bool dependsOnChildren = (group && group->IsEnabled()) || (fit && fit->IsEnabled());
        // Stops at the first parent that does not depend on its children. For a label in a layout
        // group inside a plain panel, the result is the group: the panel's own size cannot change.
        if (!dependsOnChildren || !parent.GetComponent<LayoutRect>()) break;
        root = &parent;
    }
    return *root;
}

// Only records the work, so many setters in a row cost one layout. Objects being destroyed are
// ignored.
void UiLayout::MarkDirty(SceneObject& object) {
    if (object.IsDestroying()) return;
    SceneObject& root = DirtyRoot(object);
    auto& roots = DirtyRoots();
    // Already covered when the same tree or one above it is pending.
    for (const engine::Transform* t = &root.Transform(); t; t = t->Parent())
        for (auto& r : roots)
            if (r.Get() == &t->Owner()) return;
    roots.emplace_back(root);
    L().anyDirty = true;
}

// Rectangles can depend on the screen size without any setter being called, so the size is
// compared here each time an update is asked for.
void UiLayout::CheckScreen() {
    Vector2 screen = Screen::Size();
    if (screen == L().screen) return;
    L().screen = screen;
    for (Canvas* canvas : Canvas::RootsInDrawOrder()) MarkDirty(canvas->Owner());
}

void UiLayout::EnsureUpdated() {
    if (L().running > 0) return;
    CheckScreen();
    if (!L().anyDirty) return;
    // A layout may mark further trees (a text resized); take them in the same call.
    for (int round = 0; round < 4 && L().anyDirty; ++round) {
        // The list is swapped out before the loop, since a layout may call MarkDirty and append to
        // it while these entries are being visited. Anything still marked after four rounds stays
        // pending for the next call, which bounds the work when two trees keep marking each other.
        std::vector<Ref<SceneObject>> roots;
        roots.swap(DirtyRoots());
        L().anyDirty = false;
        for (auto& r : roots)
            if (r && !r->IsDestroying()) LayoutTree(*r);
    }
}

void UiLayout::ForceUpdate(LayoutRect& rect) {
    if (L().running > 0) return;
    CheckScreen();
    SceneObject& root = LayoutRoot(rect.Owner());
    auto& roots = DirtyRoots();
    // Pending trees below this root are about to be laid out with it, so their entries go, as do
    // references to objects that no longer exist. The flag is then recomputed from what is left,
    // and the closing EnsureUpdated handles those.
    std::erase_if(roots, [&](const Ref<SceneObject>& r) {
        return !r || r->Transform().IsChildOf(&root.Transform());
    });
    L().anyDirty = !roots.empty();
    LayoutTree(root);
    EnsureUpdated();
}

void UiLayout::ForceUpdateAll() {
    for (Canvas* canvas : Canvas::RootsInDrawOrder()) MarkDirty(canvas->Owner());
    EnsureUpdated();
}

bool UiLayout::IsLayingOut() {
    return L().running > 0;
}

// Reads the stored rectangle without asking for a layout, which makes it usable in the middle of
// one. The root canvas is tested first because it may carry a LayoutRect too.
Rect UiLayout::LocalRectOf(const SceneObject* object) {
    if (!object) return {};
    if (auto* canvas = object->GetComponent<Canvas>(); canvas && canvas->IsRoot())
        return canvas->LocalRect();
    if (auto* rect = object->GetComponent<LayoutRect>()) return rect->m_rect;
    return {};
}

// The order decides when an object has several of these: an enabled group wins over a label, and a
// disabled one is passed over.
Vector2 UiLayout::PreferredSize(SceneObject& object) {
    if (auto* group = object.GetComponent<LayoutGroup>(); group && group->IsEnabled())
        return group->PreferredSize();
    if (auto* label = object.GetComponent<TextLabel>(); label && label->IsEnabled())
        return label->PreferredSize();
    if (auto* rect = object.GetComponent<LayoutRect>()) {
        const engine::Transform* parent = object.Transform().Parent();
        return rect->SizeIn(LocalRectOf(parent ? &parent->Owner() : nullptr));
    }
    return {};
}

void UiLayout::LayoutTree(SceneObject& root) {
    RunningScope running(L().running);
    const engine::Transform* parent = root.Transform().Parent();
    Rect parentRect = LocalRectOf(parent ? &parent->Owner() : nullptr);
    bool anyFit = false;
    Fit(root, anyFit);
    Place(root, parentRect);
    // Fitted sizes can depend on sizes that the first placing set (wrapped text in a
    // stretched label, a group controlling its children): one more round settles them.
    if (anyFit) {
        Fit(root, anyFit);
        Place(root, parentRect);
    }
}

// Children come first, because a parent's preferred size may be built from theirs.
void UiLayout::Fit(SceneObject& node, bool& anyFit) {
    if (node.IsDestroying()) return;
    for (engine::Transform* child : node.Transform().Children()) Fit(child->Owner(), anyFit);
    auto* fit = node.GetComponent<FitToContent>();
    if (!fit || !fit->IsEnabled() || (!fit->horizontalFit && !fit->verticalFit)) return;
    auto* rect = node.GetComponent<LayoutRect>();
    if (!rect) return;
    anyFit = true;
    Vector2 preferred = PreferredSize(node);
    const engine::Transform* parent = node.Transform().Parent();
    Vector2 parentSize = LocalRectOf(parent ? &parent->Owner() : nullptr).Size();
    // sizeDelta is what is added to the span of the anchors. In a parent 400 wide with anchors
    // 0.25 to 0.75 the span is 200; a preferred width of 260 stores 60, which gives 260 again when
    // the size is computed.
    Vector2 fromAnchors = Vector2::Scale(parentSize, rect->m_anchorMax - rect->m_anchorMin);
    if (fit->horizontalFit) rect->m_sizeDelta.x = preferred.x - fromAnchors.x;
    if (fit->verticalFit) rect->m_sizeDelta.y = preferred.y - fromAnchors.y;
    // Keep the cached rectangle in step so that a parent group's fit sees the new size.
    Vector2 size = fromAnchors + rect->m_sizeDelta;
    // Local rectangles are measured from the pivot: 260 wide with pivot 0.5 starts at x = -130.
    rect->m_rect = {-rect->m_pivot.x * size.x, -rect->m_pivot.y * size.y, size.x, size.y};
}

void UiLayout::Place(SceneObject& node, const Rect& parentRect) {
    if (node.IsDestroying()) return;
    Rect own{};
    auto* canvas = node.GetComponent<Canvas>();
    auto* rect = node.GetComponent<LayoutRect>();
    if (canvas && canvas->IsRoot()) {
        canvas->ApplyTransform();
        own = canvas->LocalRect();
        // A root canvas sets its own transform, so its LayoutRect copies the outcome instead of
        // being placed, and notes the position and parent it was placed with.
        if (rect) {
            rect->m_rect = own;
            rect->m_writtenLocal = node.Transform().LocalPosition().XY();
            rect->m_placedParent = node.Transform().Parent();
            rect->m_placed = true;
        }
    } else if (rect) {
        rect->Place(parentRect);
        own = rect->m_rect;
    }
    // The group runs before the recursion, so children are placed with whatever it has set on
    // them. An object with neither canvas nor rectangle passes an empty rectangle down.
    if (auto* group = node.GetComponent<LayoutGroup>(); group && group->IsEnabled())
        group->Arrange(own);
    for (engine::Transform* child : node.Transform().Children()) Place(child->Owner(), own);
}

void UiLayout::CheckLayoutGroups() {
    for (LayoutGroup* group : LayoutGroup::ActiveGroups())
        if (group->ChildrenChanged()) MarkDirty(group->Owner());
}

}  // namespace engine
