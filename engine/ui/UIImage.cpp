/*
 * Draws nothing itself: it describes the image's fields and computes the four points its sprite
 * covers, either the whole rectangle or the largest centred area with the sprite's proportions.
 */
#include "engine/ui/UIImage.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/ui/LayoutRect.h"

namespace engine {

void UIImage::Describe(TypeBuilder<UIImage>& type) {
    type.Base<Graphic>();
    type.Field("sprite", &UIImage::sprite);
    type.Field("preserveAspect", &UIImage::preserveAspect);
}

Vector2 UIImage::NativeSize() const {
    return sprite ? sprite->Rect().Size() : Vector2{};
}

// Falls back to the full rectangle when there is nothing to fit: no layout rectangle, no sprite,
// or a zero or negative size. The size checks also keep both divisions below away from zero.
std::array<Vector3, 4> UIImage::DrawCorners() const {
    LayoutRect* rect = Rect();
    Vector2 native = NativeSize();
    if (!rect || !preserveAspect || native.x <= 0 || native.y <= 0) return WorldCorners();
    engine::Rect r = rect->Rect();
    if (r.width <= 0 || r.height <= 0) return WorldCorners();
    float aspect = native.x / native.y;
    // Only the side that is too long shrinks. A 200 x 100 texel sprite has aspect 2; in a 300 x
    // 300 rectangle 300 / 300 is not above 2, so w stays 300, h becomes 150 and y moves up by 75.
    float w = r.width, h = r.height;
    if (w / h > aspect)
        w = h * aspect;
    else
        h = w / aspect;
    float x = r.x + (r.width - w) * 0.5f, y = r.y + (r.height - h) * 0.5f;
    const Matrix4& m = Owner().Transform().LocalToWorld();
    return {m.MultiplyPoint({x, y, 0}), m.MultiplyPoint({x, y + h, 0}),
            m.MultiplyPoint({x + w, y + h, 0}), m.MultiplyPoint({x + w, y, 0})};
}

}  // namespace engine
