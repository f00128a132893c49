/*
 * Binds the shared volume tracker to the stored sound volume and its change event, both held by
 * reference.
 */
#include "game/settings/SoundVolumeTracker.h"

#include "engine/reflect/TypeBuilder.h"
#include "game/settings/GlobalSetting.h"

namespace game {

SoundVolumeTracker::SoundVolumeTracker()
    : VolumeTracker(GlobalSetting::SoundVolume, GlobalSetting::SoundChangeAction) {}

void SoundVolumeTracker::Describe(engine::TypeBuilder<SoundVolumeTracker>&) {}

}  // namespace game
