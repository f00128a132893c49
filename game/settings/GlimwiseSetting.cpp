/*
 * Registers the default volumes, language index and language keys by name, so that GlobalSetting
 * can load them as a data asset through Assets::LoadData.
 */
#include "game/settings/GlimwiseSetting.h"

#include "engine/reflect/TypeBuilder.h"

namespace game {

void GlimwiseSetting::Describe(engine::TypeBuilder<GlimwiseSetting>& type) {
    type.Field("DefaultBackgroundMusic", &GlimwiseSetting::DefaultBackgroundMusic);
    type.Field("DefaultSoundFxMusic", &GlimwiseSetting::DefaultSoundFxMusic);
    type.Field("DefaultLanguagesIndex", &GlimwiseSetting::DefaultLanguagesIndex);
    type.Field("LanguagesKey", &GlimwiseSetting::LanguagesKey);
}

}  // namespace game
