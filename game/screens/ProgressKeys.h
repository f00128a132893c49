// The preference-store keys of stage progress, flags and counters, with their defaults, and
// the scene names the screens load. Every screen reads and writes them through here.
#pragma once
#include <string>

namespace game {

class ProgressKeys {
public:
    ProgressKeys() = delete;

    static constexpr const char* LAST_UNLOCKED_STAGE = "LAST_UNLOCKED_STAGE";
    static constexpr const char* CURRENT_STAGE = "CURRENT_STAGE";
    static constexpr const char* NEXT_STAGE_INDEX = "NEXT_STAGE_INDEX";
    static constexpr const char* LAST_GAME_SCENE = "LAST_GAME_SCENE";
    static constexpr const char* GAME_CLEAR = "GAME_CLEAR";
    static constexpr const char* RESET_BUTTON_SHOWN = "RESET_BUTTON_SHOWN";
    static constexpr const char* AD_COUNTER = "AD_COUNTER";
    static constexpr const char* HintCount = "HintCount";

    static constexpr int kLastUnlockedStageDefault = 1;
    static constexpr int kCurrentStageDefault = 1;
    static constexpr int kNextStageIndexDefault = 2;
    static constexpr const char* kLastGameSceneDefault = "";
    static constexpr int kGameClearDefault = 0;
    static constexpr int kResetButtonShownDefault = 0;
    static constexpr int kAdCounterDefault = 0;

    // GAME_CLEAR values.
    static constexpr int kGameNotCleared = 0;
    static constexpr int kGameClearedPopupDue = 1;
    static constexpr int kGameClearedPopupShown = 2;

    // The stage at this scene-list index is the last one.
    static constexpr int kLastStageIndex = 100;

    // Reads return the default when the key is absent. Writes save the store unless told
    // not to (a screen that writes several keys saves once, after the last).
    static int LastUnlockedStage();
    static void SetLastUnlockedStage(int stage, bool save = true);
    static int CurrentStage();
    static void SetCurrentStage(int stage, bool save = true);
    static int NextStageIndex();
    static void SetNextStageIndex(int index, bool save = true);
    static std::string LastGameScene();
    static void SetLastGameScene(const std::string& sceneName, bool save = true);
    static int GameClear();
    static void SetGameClear(int value, bool save = true);
    static int ResetButtonShown();
    static void SetResetButtonShown(int value, bool save = true);
    static int AdCounter();
    static void SetAdCounter(int value, bool save = true);
    // The hint manager's maximum is the default of the hint count.
    static int HintCountOr(int maxHintCount);
    static bool HasHintCount();
    static void SetHintCount(int value, bool save = true);

    static void Save();
};

// Scene names that the screens load by name.
class SceneNames {
public:
    SceneNames() = delete;

    static constexpr const char* Title = "Title";
    static constexpr const char* StageSelect = "StageSelect";
    static constexpr const char* StageAnnounceScene = "StageAnnounceScene";
    static constexpr const char* GameScene = "GameScene";
    static constexpr const char* Cover = "Cover";

    // "Stage" followed by the number: Stage7 for stage 7, at scene-list index 7.
    static std::string Stage(int stageNumber) { return "Stage" + std::to_string(stageNumber); }
};

// The stages of the scene list. Stored stage numbers and scene names are outside input: they
// are checked here against the list, and only a listed stage is ever loaded from them.
class StageList {
public:
    StageList() = delete;

    static constexpr int kFirstStage = 1;

    // List index `index` holds the stage of that number ("Stage7" at index 7).
    static bool IsStage(int index);
    // The list index of the stage scene of this name, or -1 (unlisted, not a stage, or a stage
    // name at the wrong index).
    static int IndexOf(const std::string& sceneName);
    // `index` when it is a stage, else the first stage; -1 when the list holds no stage 1.
    static int StageOrFirst(int index);
    // The active scene's list index when it is a stage, else -1.
    static int ActiveStage();
};

}  // namespace game
