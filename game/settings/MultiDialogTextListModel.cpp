/*
 * Registers the fields of a dialog line and of its per-language list with the type builder, under
 * the names given as strings.
 */
#include "game/settings/MultiDialogTextListModel.h"

#include "engine/reflect/TypeBuilder.h"
#include "engine/reflect/TypeRegistry.h"

namespace game {

void DialogListModel::Describe(engine::TypeBuilder<DialogListModel>& type) {
    type.Field("CharacterSprite", &DialogListModel::CharacterSprite);
    type.Field("Value", &DialogListModel::Value);
    type.Field("Event", &DialogListModel::Event);
    type.Field("SpeakerName", &DialogListModel::SpeakerName);
}

void MultiDialogTextListModel::Describe(engine::TypeBuilder<MultiDialogTextListModel>& type) {
    // Brings in LanguageKey, which the base record describes.
    type.Base<MultiLanguageModel>();
    type.Field("Value", &MultiDialogTextListModel::Value);
}

}  // namespace game
