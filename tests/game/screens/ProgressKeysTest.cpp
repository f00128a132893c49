/*
 * Checks the named accessors for the player's progress against the preferences store beneath them:
 * the defaults, the exact key strings, and when a write reaches the disk. Passing false to a
 * setter holds its save back, so several keys can share one Save(). Each test makes its own
 * SceneFixture, and Restart() stands for a new run that knows only what was saved. The last test
 * turns to the content's scene list, because stage numbers double as scene indices.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/scene/Scenes.h"
#include "engine/storage/Prefs.h"
#include "game/screens/ProgressKeys.h"
#include "support/SceneFixture.h"

using game::ProgressKeys;

TEST(ProgressKeysTest, AFreshStoreReadsTheDefaults) {
    SceneFixture fixture;
    EXPECT_EQ(ProgressKeys::LastUnlockedStage(), 1);
    EXPECT_EQ(ProgressKeys::CurrentStage(), 1);
    // The two defaults differ, 1 and 2, whereas starting a stage from the select screen stores the
    // same number under both keys.
    EXPECT_EQ(ProgressKeys::NextStageIndex(), 2);
    EXPECT_EQ(ProgressKeys::LastGameScene(), "");
    EXPECT_EQ(ProgressKeys::GameClear(), ProgressKeys::kGameNotCleared);
    EXPECT_EQ(ProgressKeys::ResetButtonShown(), 0);
    EXPECT_EQ(ProgressKeys::AdCounter(), 0);
    EXPECT_FALSE(ProgressKeys::HasHintCount());
    // The fallback belongs to the caller and counts only while the key is absent; a stored 0 is a
    // real value, as the next test shows.
    EXPECT_EQ(ProgressKeys::HintCountOr(3), 3);
}

TEST(ProgressKeysTest, WritesUseTheFixedKeysAndSurviveARestart) {
    SceneFixture fixture;
    ProgressKeys::SetLastUnlockedStage(9);
    ProgressKeys::SetLastGameScene(game::SceneNames::Stage(7));
    ProgressKeys::SetHintCount(0);
    // Several keys, one save: nothing reaches the file until the last write saves.
    ProgressKeys::SetCurrentStage(4, false);
    ProgressKeys::SetNextStageIndex(4, false);
    ProgressKeys::Save();

    fixture.Restart();  // a new run reads the file
    // Read by literal key, past the accessors, so that a renamed key fails here instead of losing
    // players' progress. The -1 was never written, so a missing key cannot look like a stored
    // value.
    EXPECT_EQ(engine::Prefs::GetInt("LAST_UNLOCKED_STAGE", -1), 9);
    EXPECT_EQ(engine::Prefs::GetString("LAST_GAME_SCENE"), "Stage7");
    EXPECT_EQ(engine::Prefs::GetInt("CURRENT_STAGE", -1), 4);
    EXPECT_EQ(engine::Prefs::GetInt("NEXT_STAGE_INDEX", -1), 4);
    EXPECT_TRUE(engine::Prefs::HasKey("HintCount"));
    EXPECT_EQ(ProgressKeys::HintCountOr(3), 0);
}

TEST(ProgressKeysTest, AnUnsavedWriteIsNotOnDisk) {
    SceneFixture fixture;
    ProgressKeys::SetAdCounter(5, false);
    fixture.Restart();
    EXPECT_EQ(ProgressKeys::AdCounter(), 0);
}

// Stage N sits at list index N, the stages one after another from index 1; every other
// scene is at 0 or after the last stage.
TEST(ProgressKeysTest, TheContentSceneListHoldsTheStagesAtTheirNumbers) {
    SceneFixture fixture;
    ASSERT_TRUE(engine::Scenes::LoadSceneList().Ok());
    const auto& list = engine::Scenes::SceneList();
    ASSERT_GE(list.size(), 2u);
    // Climbs while the next index is still a stage: with stages at 1, 2 and 3 and another scene at
    // 4, it stops at 3.
    int last = 0;
    while (last + 1 < static_cast<int>(list.size()) && game::StageList::IsStage(last + 1)) ++last;
    EXPECT_GE(last, 1);
    EXPECT_FALSE(game::StageList::IsStage(0));
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string& name = list[i];
        // "Stage7" counts because a digit follows the word; "StageAnnounceScene" has a letter
        // there and is passed over. A stage placed after a gap has an index above last and fails.
        const bool looksLikeStage = name.size() > 5 && name.compare(0, 5, "Stage") == 0 &&
                                    std::isdigit(static_cast<unsigned char>(name[5]));
        if (looksLikeStage) {
            EXPECT_TRUE(static_cast<int>(i) >= 1 && static_cast<int>(i) <= last)
                << name << " at " << i << ": stages go at their own number, without gaps";
        }
    }
    EXPECT_EQ(list[0], "Title");
    EXPECT_GT(engine::Scenes::IndexOf("StageAnnounceScene"), last);
    EXPECT_GT(engine::Scenes::IndexOf("Demo"), last);
}
