// Starts the title or the stage music on the audio manager when its scene begins, so that
// every scene plays its own music whichever scene created the manager.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/reflect/TypeBuilderFwd.h"

namespace game {

class MusicCue final : public engine::Behaviour {
public:
    static void Describe(engine::TypeBuilder<MusicCue>& type);

    bool gameMusic = true;  // false: the title music

protected:
    void OnFirstFrame() override;
};

}  // namespace game
