/*
 * Keeps a list of the enabled canvases and works out how canvas units map to screen pixels.
 * Enabling and disabling maintain the list through m_registrySlot and mark the layout dirty, as
 * the setters of the scale inputs do. ScaleFactor underlies Size, LocalRect and ApplyTransform,
 * while RootsInDrawOrder filters and sorts the list afresh on each call.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/LiveList.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/ui/UiLayout.h"

namespace engine {

namespace {
LiveList<Canvas>& Registry() {
    return Runtime::Get<LiveList<Canvas>>();
}
}  // namespace

void Canvas::Describe(TypeBuilder<Canvas>& type) {
    type.Field("sortingOrder", &Canvas::sortingOrder);
    type.Field("referenceResolution", &Canvas::referenceResolution);
    type.Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
    type.Field("scaleWithScreen", &Canvas::scaleWithScreen);
}

Canvas::~Canvas() {
    // The list holds raw pointers, so a canvas must not stay in it past its destruction.
    Registry().Remove(m_registrySlot);
}

void Canvas::OnEnabled() {
    // The slot test keeps a canvas that is already listed from being added twice.
    if (m_registrySlot == LiveList<Canvas>::kNone) Registry().Add(this, m_registrySlot);
    UiLayout::MarkDirty(Owner());
}

void Canvas::OnDisabled() {
    Registry().Remove(m_registrySlot);
    UiLayout::MarkDirty(Owner());
}

float Canvas::ScaleFactor() const {
    // A nested canvas takes the scale of its outermost canvas; its own scale settings have no
    // effect.
    if (!IsRoot()) {
        const engine::Transform* parent = Owner().Transform().Parent();
        if (Canvas* root = parent ? RootOf(parent->Owner()) : nullptr) return root->ScaleFactor();
    }
    // A reference side of zero or less cannot be divided by, so one unit is then one pixel.
    if (!scaleWithScreen || referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
    // Blend in log space so that a match of 0.5 treats halving and doubling alike.
    Vector2 screen = Screen::Size();
    // With a 1080 x 1920 reference on a 2160 x 1920 screen, logW is 1 and logH is 0: a match of 0
    // gives a scale of 2, and 0.5 gives about 1.41.
    float logW = std::log2(screen.x / referenceResolution.x);
    float logH = std::log2(screen.y / referenceResolution.y);
    return std::exp2(Lerp(logW, logH, Clamp01(matchWidthOrHeight)));
}

Vector2 Canvas::Size() const {
    return Screen::Size() / ScaleFactor();
}

Rect Canvas::LocalRect() const {
    Vector2 s = Size();
    // Lower corner first, then the size: 1080 x 960 units give {-540, -480, 1080, 960}.
    return {-s.x * 0.5f, -s.y * 0.5f, s.x, s.y};
}

namespace {
// The object's first canvas; by UI kind, not a cast: text and the draw pass ask every frame.
Canvas* CanvasOn(const SceneObject& object) {
    // The static_cast relies on the kUiCanvas mark being carried by Canvas components only.
    for (const auto& c : object.Components())
        if (UiKinds::Of(c.get()) & kUiCanvas) return static_cast<Canvas*>(c.get());
    return nullptr;
}
}  // namespace

bool Canvas::IsRoot() const {
    // Starts at the parent, so the canvas does not find itself. A disabled canvas above counts
    // too, so those inside it do not become roots.
    for (const engine::Transform* t = Owner().Transform().Parent(); t; t = t->Parent())
        if (CanvasOn(t->Owner())) return false;
    return true;
}

Canvas* Canvas::RootOf(const SceneObject& object) {
    Canvas* found = nullptr;
    // Goes on to the top instead of stopping at the first hit, so the outermost canvas wins.
    for (const engine::Transform* t = &object.Transform(); t; t = t->Parent())
        if (Canvas* c = CanvasOn(t->Owner())) found = c;
    return found;
}

std::vector<Canvas*> Canvas::RootsInDrawOrder() {
    std::vector<Canvas*> roots;
    for (Canvas* c : Registry().Items())
        if (c->IsActiveAndEnabled() && c->IsRoot()) roots.push_back(c);
    std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
        // Lower orders come first and so lie further back; equal ones fall back to creation order.
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->Owner().CreationIndex() < b->Owner().CreationIndex();
    });
    return roots;
}

void Canvas::SetReferenceResolution(Vector2 resolution) {
    referenceResolution = resolution;
    UiLayout::MarkDirty(Owner());
}

void Canvas::SetMatchWidthOrHeight(float match) {
    matchWidthOrHeight = match;
    UiLayout::MarkDirty(Owner());
}

void Canvas::SetScaleWithScreen(bool on) {
    scaleWithScreen = on;
    UiLayout::MarkDirty(Owner());
}

void Canvas::ApplyTransform() {
    engine::Transform& t = Owner().Transform();
    Vector2 screen = Screen::Size();
    float k = ScaleFactor();
    Vector3 p = t.LocalPosition();
    // Each part is written only if it differs, so a canvas already in place leaves its Transform
    // untouched. The z position is kept.
    if (p.x != screen.x * 0.5f || p.y != screen.y * 0.5f)
        t.SetLocalPosition({screen.x * 0.5f, screen.y * 0.5f, p.z});
    if (!(t.LocalRotation() == Quaternion::Identity())) t.SetLocalRotation(Quaternion::Identity());
    if (!(t.LocalScale() == Vector3{k, k, 1})) t.SetLocalScale({k, k, 1});
}

}  // namespace engine
