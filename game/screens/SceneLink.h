// A button's way to another screen, bound in scene data: opens a listed scene by name with a
// click. Names that are not in the scene list are refused with a warning.
#pragma once
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/reflect/TypeBuilderFwd.h"
#include "engine/storage/Assets.h"

namespace game {

class SceneLink final : public engine::Behaviour {
public:
    static void Describe(engine::TypeBuilder<SceneLink>& type);

    std::string sceneName;
    engine::Asset<engine::AudioClip> clickClip;

    void Open();
};

}  // namespace game
