/*
 * Binds the shared volume tracker to the stored music volume and its change event, both held by
 * reference.
 */
#include "game/settings/MusicVolumeTracker.h"

#include "engine/reflect/TypeBuilder.h"
#include "game/settings/GlobalSetting.h"

namespace game {

MusicVolumeTracker::MusicVolumeTracker()
    : VolumeTracker(GlobalSetting::MusicVolume, GlobalSetting::MusicChangeAction) {}

void MusicVolumeTracker::Describe(engine::TypeBuilder<MusicVolumeTracker>&) {}

}  // namespace game
