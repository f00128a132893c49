// Tweens of UI values, on top of Tween::Progress (same timing and completion rules).
//
//   UiTween::AnchoredPosition(rect, {0, y}, 0.5f, Ease::OutBack).OnComplete([] { ... });
#pragma once
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace engine {

class LayoutRect;
class ScrollView;

class UiTween {
public:
    static TweenHandle AnchoredPosition(LayoutRect& rect, Vector2 to, float seconds,
                                        Ease ease = Ease::OutQuad);
    // `normalizedTo` is the scroll view's normalised position (0..1 on each axis).
    static TweenHandle ScrollPosition(ScrollView& view, Vector2 normalizedTo, float seconds,
                                      Ease ease = Ease::OutQuad);
};

}  // namespace engine
