/*
 * Answers pointer queries from the same list the renderer uses, so hits follow what is drawn. Each
 * query collects the list again, which also runs pending layouts, and reads it from the back,
 * since the last item drawn is in front. The buffer is shared by all queries and overwritten by
 * the next one.
 */
#include "engine/ui/UiRaycaster.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutRect.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

namespace {
// Reused: the router asks every frame.
struct Scratch {
    std::vector<UiDrawItem> items;
};

std::vector<UiDrawItem>& Items() {
    return Runtime::Get<Scratch>().items;
}

// The cheap flag tests come first and the rectangle test last. A graphic without a LayoutRect
// cannot be hit.
bool Hits(const UiDrawItem& item, Vector2 screen) {
    Graphic* g = item.graphic;
    if (!g->raycastTarget || !item.blocksRaycasts) return false;
    if (item.clipped && !item.clip.Contains(screen)) return false;
    LayoutRect* rect = g->Rect();
    return rect && rect->ContainsScreenPoint(screen);
}
}  // namespace

std::vector<Graphic*> UiRaycaster::RaycastAll(Vector2 screen) {
    std::vector<UiDrawItem>& items = Items();
    UiDrawList::Collect(items);
    std::vector<Graphic*> hits;
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        if (Hits(*it, screen)) hits.push_back(it->graphic);
    return hits;
}

Graphic* UiRaycaster::RaycastGraphic(Vector2 screen) {
    std::vector<UiDrawItem>& items = Items();
    UiDrawList::Collect(items);
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        if (Hits(*it, screen)) return it->graphic;
    return nullptr;
}

SceneObject* UiRaycaster::Raycast(Vector2 screen) {
    Graphic* g = RaycastGraphic(screen);
    return g ? &g->Owner() : nullptr;
}

}  // namespace engine
