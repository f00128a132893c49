/*
 * Gives typed access to the progress values in the preference store and checks stage numbers and
 * names against the scene list. The getters hand back what is stored without a range check, so a
 * caller that loads a stage from such a number passes it through StageList first. The StageList
 * functions build on IsStage, which ties a stage's number, name and list position together.
 */
#include "game/screens/ProgressKeys.h"

#include "engine/scene/Scenes.h"
#include "engine/storage/Prefs.h"

namespace game {

namespace {
// Shared by the integer setters. With save false the value is set but the store is not saved, so
// the caller owes a Save after its last write.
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
    // The fallback comes from the caller here, so while the key is absent two callers with
    // different maximums get different counts.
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

bool StageList::IsStage(int index) {
    // The bounds come first because a negative index would turn into a huge one in the cast below.
    if (index < kFirstStage || index >= engine::Scenes::Count()) return false;
    return engine::Scenes::SceneList()[static_cast<size_t>(index)] == SceneNames::Stage(index);
}

int StageList::IndexOf(const std::string& sceneName) {
    // "Stage" and a number of at most nine digits, without a leading zero.
    const std::string prefix = "Stage";
    // Nine digits reach at most 999999999, which fits a 32-bit int, so the sum below cannot
    // overflow. A leading zero is refused because Stage07 would otherwise be read as 7 and pass
    // for Stage7.
    if (sceneName.size() <= prefix.size() || sceneName.size() > prefix.size() + 9 ||
        sceneName.compare(0, prefix.size(), prefix) != 0 || sceneName[prefix.size()] == '0')
        return -1;
    int number = 0;
    for (size_t i = prefix.size(); i < sceneName.size(); ++i) {
        if (sceneName[i] < '0' || sceneName[i] > '9') return -1;
        // For Stage42 the number goes from 0 to 4 and then to 42.
        number = number * 10 + (sceneName[i] - '0');
    }
    // The digits prove only the form of the name; the list decides whether that stage is there.
    return IsStage(number) ? number : -1;
}

int StageList::StageOrFirst(int index) {
    if (IsStage(index)) return index;
    return IsStage(kFirstStage) ? kFirstStage : -1;
}

int StageList::ActiveStage() {
    engine::SceneInfo active = engine::Scenes::Active();
    // IsStage looks at the list entry; the second test makes sure that the active scene itself
    // bears that name.
    return IsStage(active.index) && active.name == SceneNames::Stage(active.index) ? active.index
                                                                                   : -1;
}

}  // namespace game
