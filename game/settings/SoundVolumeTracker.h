// Keeps its audio source at the stored sound volume.
#pragma once
#include "engine/reflect/TypeBuilderFwd.h"
#include "game/settings/VolumeTracker.h"

namespace game {

class SoundVolumeTracker final : public VolumeTracker {
public:
    SoundVolumeTracker();
    static void Describe(engine::TypeBuilder<SoundVolumeTracker>& type);
};

}  // namespace game
