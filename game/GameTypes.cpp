// Every game type that scene data may name; an explicit list, kept in one place.
#include "game/GameTypes.h"

#include "engine/reflect/TypeRegistry.h"
#include "game/services/AudioManager.h"
#include "game/services/InputBlockerManager.h"
#include "game/settings/GlimwiseSetting.h"
#include "game/settings/MultiLanguageModel.h"

namespace game {

void RegisterGameTypes(engine::TypeRegistry& registry) {
    // -- stage play --
    // -- services --
    registry.Add<AudioManager>("AudioManager");
    registry.AddRecord<NamedFxSource>("NamedFxSource");
    registry.Add<InputBlockerManager>("InputBlockerManager");
    // -- settings --
    registry.AddRecord<GlimwiseSetting>("GlimwiseSetting");
    registry.AddRecord<MultiLanguageModel>("MultiLanguageModel");
    registry.AddRecord<MultiLanguageTextModel>("MultiLanguageTextModel");
    registry.AddRecord<MultiLanguageTextListModel>("MultiLanguageTextListModel");
    // -- screens --
}

}  // namespace game
