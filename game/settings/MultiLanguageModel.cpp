/*
 * Registers the per-language records with the type builder. The language key is described once, in
 * the base record, and each derived record adds a Value of its own content type.
 */
#include "game/settings/MultiLanguageModel.h"

#include "engine/reflect/TypeBuilder.h"

namespace game {

void MultiLanguageModel::Describe(engine::TypeBuilder<MultiLanguageModel>& type) {
    type.Field("LanguageKey", &MultiLanguageModel::LanguageKey);
}

void MultiLanguageTextModel::Describe(engine::TypeBuilder<MultiLanguageTextModel>& type) {
    // Without the base, the record would be described without its LanguageKey, the key trackers
    // look it up by.
    type.Base<MultiLanguageModel>();
    type.Field("Value", &MultiLanguageTextModel::Value);
}

void MultiLanguageTextListModel::Describe(engine::TypeBuilder<MultiLanguageTextListModel>& type) {
    type.Base<MultiLanguageModel>();
    type.Field("Value", &MultiLanguageTextListModel::Value);
}

void MultiLanguageImageModel::Describe(engine::TypeBuilder<MultiLanguageImageModel>& type) {
    type.Base<MultiLanguageModel>();
    type.Field("Value", &MultiLanguageImageModel::Value);
}

void MultiLanguageAudioModel::Describe(engine::TypeBuilder<MultiLanguageAudioModel>& type) {
    type.Base<MultiLanguageModel>();
    type.Field("Value", &MultiLanguageAudioModel::Value);
}

}  // namespace game
