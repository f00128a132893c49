// The lines of a character dialog, written once per language.
#pragma once
#include <string>
#include <vector>

#include "engine/core/EventList.h"
#include "engine/reflect/TypeBuilderFwd.h"
#include "engine/render/Sprite.h"
#include "engine/storage/Assets.h"
#include "game/settings/MultiLanguageModel.h"

namespace game {

// One line of a dialog.
struct DialogListModel {
    static void Describe(engine::TypeBuilder<DialogListModel>& type);

    engine::Asset<engine::Sprite> CharacterSprite;
    std::string Value;
    engine::EventList<> Event;
    std::string SpeakerName;  // shown above the line; empty leaves the name label as it is
};

struct MultiDialogTextListModel : MultiLanguageModel {
    static void Describe(engine::TypeBuilder<MultiDialogTextListModel>& type);

    std::vector<DialogListModel> Value;
};

}  // namespace game
