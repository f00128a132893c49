// Keeps its audio source at the stored music volume.
#pragma once
#include "engine/reflect/TypeBuilderFwd.h"
#include "game/settings/VolumeTracker.h"

namespace game {

class MusicVolumeTracker final : public VolumeTracker {
public:
    MusicVolumeTracker();
    static void Describe(engine::TypeBuilder<MusicVolumeTracker>& type);
};

}  // namespace game
