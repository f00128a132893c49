// The effect behind a found object: its scale follows the curve from FromScale to ToScale.
#pragma once
#include "engine/core/Math.h"
#include "engine/reflect/TypeBuilderFwd.h"
#include "game/scene_objects/GlimwiseLerp.h"

namespace game {

class BGScaleLerp final : public GlimwiseLerp {
public:
    static void Describe(engine::TypeBuilder<BGScaleLerp>& type);

    bool UseCustomScale = false;
    engine::Vector3 FromScale;
    engine::Vector3 ToScale;

protected:
    void OnCreated() override;
    void OnFrame() override;
};

}  // namespace game
