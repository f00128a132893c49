// The loading screen: shows "Now Loading...\nStage {0}" (the label's scene-data text, {0} the
// stage number), loads "GameScene" in the background and switches to it no earlier than 2.5 s
// after the screen started. The optional bar follows the load's real progress.
#pragma once
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "engine/reflect/TypeBuilderFwd.h"
#include "engine/scene/Scenes.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextLabel.h"

namespace game {

class LoadingSceneController final : public engine::Behaviour {
public:
    static void Describe(engine::TypeBuilder<LoadingSceneController>& type);

    engine::Ref<engine::TextLabel> loadingText;
    engine::Ref<engine::Slider> progressBar;

protected:
    void OnFirstFrame() override;
    void OnFrame() override;

private:
    engine::Sequence Loading();

    std::shared_ptr<engine::SceneLoadOperation> m_load;
};

}  // namespace game
