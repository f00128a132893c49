#include "game/screens/ProgressKeys.h"

#include "engine/storage/Prefs.h"

namespace game {

namespace {
void WriteInt(const char* key, int value, bool save) {
    engine::Prefs::SetInt(key, value);
    if (save) engine::Prefs::Save();
}
}  // namespace

int ProgressKeys::LastUnlockedStage() {
    return engine::Prefs::GetInt(LAST_UNLOCKED_STAGE, kLastUnlockedStageDefault);
}
void ProgressKeys::SetLastUnlockedStage(int stage, bool save) {
    WriteInt(LAST_UNLOCKED_STAGE, stage, save);
}

int ProgressKeys::CurrentStage() {
    return engine::Prefs::GetInt(CURRENT_STAGE, kCurrentStageDefault);
}
void ProgressKeys::SetCurrentStage(int stage, bool save) {
    WriteInt(CURRENT_STAGE, stage, save);
}

int ProgressKeys::NextStageIndex() {
    return engine::Prefs::GetInt(NEXT_STAGE_INDEX, kNextStageIndexDefault);
}
void ProgressKeys::SetNextStageIndex(int index, bool save) {
    WriteInt(NEXT_STAGE_INDEX, index, save);
}

std::string ProgressKeys::LastGameScene() {
    return engine::Prefs::GetString(LAST_GAME_SCENE, kLastGameSceneDefault);
}
void ProgressKeys::SetLastGameScene(const std::string& sceneName, bool save) {
    engine::Prefs::SetString(LAST_GAME_SCENE, sceneName);
    if (save) engine::Prefs::Save();
}

int ProgressKeys::GameClear() {
    return engine::Prefs::GetInt(GAME_CLEAR, kGameClearDefault);
}
void ProgressKeys::SetGameClear(int value, bool save) {
    WriteInt(GAME_CLEAR, value, save);
}

int ProgressKeys::ResetButtonShown() {
    return engine::Prefs::GetInt(RESET_BUTTON_SHOWN, kResetButtonShownDefault);
}
void ProgressKeys::SetResetButtonShown(int value, bool save) {
    WriteInt(RESET_BUTTON_SHOWN, value, save);
}

int ProgressKeys::AdCounter() {
    return engine::Prefs::GetInt(AD_COUNTER, kAdCounterDefault);
}
void ProgressKeys::SetAdCounter(int value, bool save) {
    WriteInt(AD_COUNTER, value, save);
}

int ProgressKeys::HintCountOr(int maxHintCount) {
    return engine::Prefs::GetInt(HintCount, maxHintCount);
}
bool ProgressKeys::HasHintCount() {
    return engine::Prefs::HasKey(HintCount);
}
void ProgressKeys::SetHintCount(int value, bool save) {
    WriteInt(HintCount, value, save);
}

void ProgressKeys::Save() {
    engine::Prefs::Save();
}

}  // namespace game
