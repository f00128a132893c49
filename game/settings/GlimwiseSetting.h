// The default-settings data asset: first-run volumes and the selectable languages.
#pragma once
#include <string>
#include <vector>

#include "engine/reflect/TypeBuilderFwd.h"

namespace game {

class GlimwiseSetting {
public:
    static void Describe(engine::TypeBuilder<GlimwiseSetting>& type);

    float DefaultBackgroundMusic = 0.5f;
    float DefaultSoundFxMusic = 0.5f;
    int DefaultLanguagesIndex = 0;
    std::vector<std::string> LanguagesKey;

    // The store needs at least one language and a default index inside the list.
    bool IsUsable() const {
        return !LanguagesKey.empty() && DefaultLanguagesIndex >= 0 &&
               DefaultLanguagesIndex < static_cast<int>(LanguagesKey.size());
    }
};

}  // namespace game
