/*
 * Blends the object's local scale each frame by the base class's curve value. Creation settles the
 * two end scales, then leaves the object inactive at scale zero until something else activates it.
 */
#include "game/scene_objects/BGScaleLerp.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/reflect/FieldChecks.h"
#include "engine/reflect/TypeBuilder.h"

namespace game {

void BGScaleLerp::Describe(engine::TypeBuilder<BGScaleLerp>& type) {
    type.Base<GlimwiseLerp>();
    type.Field("UseCustomScale", &BGScaleLerp::UseCustomScale);
    type.Field("FromScale", &BGScaleLerp::FromScale, engine::NumbersIn{-10000, 10000});
    type.Field("ToScale", &BGScaleLerp::ToScale, engine::NumbersIn{-10000, 10000});
}

void BGScaleLerp::OnCreated() {
    if (!UseCustomScale) {
        FromScale = engine::Vector3(0, 0, 0);
        // Read before the scale is zeroed below; afterwards the authored size would be gone.
        ToScale = Owner().Transform().LocalScale();
    }
    Owner().SetActive(false);
    Owner().Transform().SetLocalScale(engine::Vector3(0, 0, 0));
}

void BGScaleLerp::OnFrame() {
    float a = GetLerpValue(currentTime);
    // From 0 to 2 with a = 0.25 gives 0.5.
    Owner().Transform().SetLocalScale(FromScale * (1 - a) + ToScale * a);
}

}  // namespace game
