#include "game/screens/LoadingSceneController.h"

#include "engine/core/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "game/screens/ProgressKeys.h"
#include "game/screens/StageAnnounceSceneController.h"
#include "game/settings/MultiLanguageTextTracker.h"

namespace game {

void LoadingSceneController::Describe(engine::TypeBuilder<LoadingSceneController>& type) {
    type.Field("loadingText", &LoadingSceneController::loadingText);
    type.Field("progressBar", &LoadingSceneController::progressBar);
}

void LoadingSceneController::OnFirstFrame() {
    const int stored = ProgressKeys::CurrentStage();
    // The number is only shown; a stored one that is no stage shows the first stage.
    const int k = StageList::IsStage(stored) ? stored : StageList::kFirstStage;
    if (loadingText)
        MultiLanguageTextTracker::ShowFormat(loadingText.Get(), loadingText->Text(),
                                             {std::to_string(k)});
    if (progressBar) progressBar->SetValueWithoutNotify(0);
    StartSequence(Loading());
}

void LoadingSceneController::OnFrame() {
    if (m_load && progressBar) progressBar->SetValueWithoutNotify(m_load->Progress());
}

engine::Sequence LoadingSceneController::Loading() {
    co_await engine::WaitSeconds(1.5f);
    m_load = engine::Scenes::LoadInBackground(SceneNames::GameScene);
    m_load->AllowActivation(false);
    co_await engine::WaitSeconds(1.0f);
    if (m_load->Failed()) {
        // Nothing to switch to: the title is the way on.
        engine::Log::Error("LoadingSceneController: GameScene did not load; back to the title");
        engine::Scenes::Load(SceneNames::Title);
        co_return;
    }
    m_load->AllowActivation(true);
    // Polled: a WaitUntil predicate capturing the load was released once too often in this
    // coroutine (GCC 12, found by AddressSanitizer).
    while (!m_load->IsDone()) co_await engine::NextFrame();
    if (m_load->Failed()) {
        engine::Log::Error("LoadingSceneController: GameScene did not load; back to the title");
        engine::Scenes::Load(SceneNames::Title);
    }
}

}  // namespace game
