#include "game/settings/LanguageStep.h"

#include "engine/reflect/TypeBuilder.h"
#include "game/settings/GlobalSetting.h"

namespace game {

void LanguageStep::Describe(engine::TypeBuilder<LanguageStep>& type) {
    type.Method("Next", &LanguageStep::Next);
    type.Method("Previous", &LanguageStep::Previous);
}

void LanguageStep::OnCreated() {
    GlobalSetting::InitializeSetting();  // once per run; the title screen may have done it
}

void LanguageStep::Next() {
    GlobalSetting::NextLanguage();
}

void LanguageStep::Previous() {
    GlobalSetting::PrevLanguage();
}

}  // namespace game
