// Canvas: the root of a screen-space UI tree, drawn over the world. Its rectangle covers the
// screen in canvas units; with scaleWithScreen the units follow a reference resolution,
// matched by width (0), height (1) or in between. Root canvases draw and take pointer hits in
// sortingOrder, then in creation order; a canvas inside another is laid out as a plain
// rectangle and shares its root's order.
// The Canvas drives its object's Transform: centred on the screen, scaled by ScaleFactor();
// a root canvas belongs at the top of its hierarchy (or under objects that do not move).
#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/reflect/TypeBuilderFwd.h"
#include "engine/ui/UiKinds.h"

namespace engine {

class Canvas final : public Behaviour {
public:
    static void Describe(TypeBuilder<Canvas>& type);
    ~Canvas() override;

    int sortingOrder = 0;
    Vector2 referenceResolution{1080, 1920};
    float matchWidthOrHeight = 0;  // 0 = width, 1 = height
    bool scaleWithScreen = true;

    // Screen pixels per canvas unit.
    float ScaleFactor() const;
    // The canvas's size in canvas units.
    Vector2 Size() const;
    // Local rectangle, centred on the Transform.
    engine::Rect LocalRect() const;
    bool IsRoot() const;
    // The root canvas above (or at) object, or nullptr.
    static Canvas* RootOf(const SceneObject& object);
    // Active root canvases, back to front.
    static std::vector<Canvas*> RootsInDrawOrder();
    // Engine only: places the Transform on the screen.
    void ApplyTransform();

    void SetSortingOrder(int order) { sortingOrder = order; }
    // The scale inputs: setting them through these lays the canvas out again.
    void SetReferenceResolution(Vector2 resolution);
    void SetMatchWidthOrHeight(float match);
    void SetScaleWithScreen(bool on);

private:
    void OnEnabled() override;
    void OnDisabled() override;
    UiKindMark<kUiCanvas> m_kind{this};
    size_t m_registrySlot = static_cast<size_t>(-1);  // in the list of enabled canvases
};

}  // namespace engine
