// Per-language records: a language key and that language's content. Lists of them are
// looked up with the current language key of the settings store.
#pragma once
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/reflect/TypeBuilderFwd.h"
#include "engine/render/Sprite.h"
#include "engine/storage/Assets.h"

namespace game {

struct MultiLanguageModel {
    static void Describe(engine::TypeBuilder<MultiLanguageModel>& type);
    std::string LanguageKey;
};

struct MultiLanguageTextModel : MultiLanguageModel {
    static void Describe(engine::TypeBuilder<MultiLanguageTextModel>& type);
    std::string Value;
};

struct MultiLanguageTextListModel : MultiLanguageModel {
    static void Describe(engine::TypeBuilder<MultiLanguageTextListModel>& type);
    std::vector<std::string> Value;
};

struct MultiLanguageImageModel : MultiLanguageModel {
    static void Describe(engine::TypeBuilder<MultiLanguageImageModel>& type);
    engine::Asset<engine::Sprite> Value;
};

// A sound or voice that differs by language.
struct MultiLanguageAudioModel : MultiLanguageModel {
    static void Describe(engine::TypeBuilder<MultiLanguageAudioModel>& type);
    engine::Asset<engine::AudioClip> Value;
};

// The first element whose key equals `languageKey` exactly, or nullptr.
template <class TModel>
const TModel* FindLanguage(const std::vector<TModel>& list, const std::string& languageKey) {
    for (const TModel& m : list)
        if (m.LanguageKey == languageKey) return &m;
    return nullptr;
}

}  // namespace game
