// UiLayout: lays out UI trees when something in them changed, not every frame.
// Setters of rectangles, text and layout groups mark their tree dirty; the next read of a
// rectangle (the raycaster and the renderer read them every frame) lays out the dirty trees
// first. A change of screen size marks every canvas. ForceUpdate does it at once.
#pragma once
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class LayoutRect;
class SceneObject;

class UiLayout {
public:
    // Lays out the whole tree of rect now (sizes from content first, then places).
    static void ForceUpdate(LayoutRect& rect);
    static void ForceUpdateAll();
    // Object changed: its subtree needs a layout, and so do the parents whose size or
    // arrangement depends on it (layout groups, fitted parents).
    static void MarkDirty(SceneObject& object);
    // Runs the pending layouts; cheap when nothing is dirty.
    static void EnsureUpdated();
    // End-of-frame check: layout groups whose set of children changed (spawns, re-parenting,
    // sibling order) mark their tree dirty.
    static void CheckLayoutGroups();
    // The top-most object of object's UI tree (the root canvas, or the top-most rectangle).
    static SceneObject& LayoutRoot(SceneObject& object);
    // The top of the part of that tree a change of object can move (see MarkDirty).
    static SceneObject& DirtyRoot(SceneObject& object);
    // The local rectangle of an object: its canvas, its LayoutRect, or a point.
    static Rect LocalRectOf(const SceneObject* object);
    // Preferred size: a layout group's, else a text label's, else the current size.
    static Vector2 PreferredSize(SceneObject& object);
    static bool IsLayingOut();

private:
    static void LayoutTree(SceneObject& root);
    static void Fit(SceneObject& node, bool& anyFit);
    static void Place(SceneObject& node, const Rect& parentRect);
    static void CheckScreen();
};

}  // namespace engine
