// The miss detector: sits on a box collider behind the stage picture's targets, so that the
// taps no target takes reach it. Each such tap that finds nothing costs a heart and shows a
// short-lived marker; the third brings the game-over popup. On a stage built in 3D it sits
// on an ancestor of the scenery's 3D colliders, and taps are judged by the camera's ray.
#pragma once
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Sequence.h"
#include "engine/input/PointerEvents.h"
#include "engine/reflect/TypeBuilderFwd.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneTemplate.h"
#include "engine/storage/Assets.h"

namespace game {

class SpawnSpriteOnClick final : public engine::Behaviour, public engine::PointerClickHandler {
public:
    static void Describe(engine::TypeBuilder<SpawnSpriteOnClick>& type);

    engine::Asset<engine::SceneTemplate> spawnedPrefab;  // the miss marker
    float lifespan = 0.35f;
    engine::Ref<engine::SceneObject> gameOverPopup;
    std::vector<engine::Ref<engine::SceneObject>> heartIcons;  // in the order misses take them
    static constexpr int maxMisses = 3;
    int missCount = 0;
    engine::Ref<engine::Camera> cam;
    engine::Asset<engine::AudioClip> wrongClip;
    engine::Asset<engine::AudioClip> failedClip;

    void OnPointerClick(engine::PointerEvent& event) override;

protected:
    void OnFirstFrame() override;
    void OnFrame() override;

private:
    engine::Sequence EnableTrigger();
    void ShowMiss(engine::Vector3 pos);
    void SpawnFacingCamera(engine::Vector3 pos);
    engine::Sequence DelayShowGameOverPopup(float delay);

    engine::Vector2 m_pressStart;
    bool m_pressIsNoTap = false;  // the press panned or pinched
};

}  // namespace game
