#include "game/stage_play/SpawnSpriteOnClick.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/PointerRouter.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Physics2D.h"
#include "engine/reflect/FieldChecks.h"
#include "engine/reflect/TypeBuilder.h"
#include "game/hints/HintManager.h"
#include "game/hints/HintTarget.h"
#include "game/services/AudioManager.h"
#include "game/stage_play/HiddenObj.h"

namespace game {

void SpawnSpriteOnClick::Describe(engine::TypeBuilder<SpawnSpriteOnClick>& type) {
    type.Field("spawnedPrefab", &SpawnSpriteOnClick::spawnedPrefab);
    // A marker that never expires would sit on the picture for good.
    type.Field("lifespan", &SpawnSpriteOnClick::lifespan, engine::NumbersIn{0, 3600});
    type.Field("gameOverPopup", &SpawnSpriteOnClick::gameOverPopup);
    type.Field("heartIcons", &SpawnSpriteOnClick::heartIcons);
    type.Field("missCount", &SpawnSpriteOnClick::missCount);
    type.Field("cam", &SpawnSpriteOnClick::cam);
    type.Field("wrongClip", &SpawnSpriteOnClick::wrongClip);
    type.Field("failedClip", &SpawnSpriteOnClick::failedClip);
}

void SpawnSpriteOnClick::OnFirstFrame() {
    cam = engine::Ref<engine::Camera>(engine::Camera::Main());
    if (gameOverPopup) gameOverPopup->SetActive(false);
    for (const engine::Ref<engine::SceneObject>& heart : heartIcons)
        if (heart) heart->SetActive(true);
    StartSequence(EnableTrigger());
}

void SpawnSpriteOnClick::OnFrame() {
    if (engine::Input::GetMouseButtonDown(0)) {
        m_pressStart = engine::Input::MousePosition();
        m_pressIsNoTap = false;
    }
    // A drag that comes back to where it started still panned the camera.
    if (engine::Input::TouchCount() > 1 ||
        (engine::Input::GetMouseButton(0) &&
         engine::Vector2::Distance(engine::Input::MousePosition(), m_pressStart) >=
             engine::PointerRouter::DragThreshold()))
        m_pressIsNoTap = true;
}

engine::Sequence SpawnSpriteOnClick::EnableTrigger() {
    co_await engine::NextFrame();
    if (auto* trigger = GetComponent<engine::BoxCollider2D>()) trigger->SetEnabled(true);
}

void SpawnSpriteOnClick::OnPointerClick(engine::PointerEvent& event) {
    // A press dragged across the picture pans the camera and two fingers zoom it; only a tap
    // can miss.
    if (m_pressIsNoTap || engine::Input::TouchCount() > 1 ||
        engine::Vector2::Distance(event.position, event.pressPosition) >=
            engine::PointerRouter::DragThreshold())
        return;
    HintManager* hints = HintManager::Instance.Get();
    if (hints && hints->correctClicked) {
        hints->correctClicked = false;  // a target was found since the last click
        return;
    }
    if (!cam || event.button != 0) return;
    const float depth = std::fabs(cam->Transform().Position().z);
    const engine::Vector3 world =
        cam->ScreenToWorldPoint(engine::Vector3(event.position.x, event.position.y, depth));
    auto isTarget = [](const engine::SceneObject& hit) {
        return hit.GetComponent<HintTarget>() || hit.GetComponent<HiddenObj>();
    };
    for (engine::Collider2D* collider : engine::Physics2D::OverlapPointAll(world.XY())) {
        if (isTarget(collider->Owner())) {
            engine::Log::Info("✅ 正解クリック");
            return;
        }
    }
    engine::Vector3 marker(world.x, world.y, 0);
    // A stage built in 3D: the nearest shape under the tap decides, and the marker sits on it.
    const engine::Ray ray = cam->ScreenPointToRay(event.position);
    engine::RaycastHit hit;
    if (engine::Physics::Raycast(ray, &hit)) {
        if (isTarget(hit.collider->Owner())) {
            engine::Log::Info("✅ 正解クリック");
            return;
        }
        if (!cam->IsOrthographic()) marker = hit.point;
    }
    if (hints && hints->isHintActive()) return;  // no miss counts while a hint is shown
    ShowMiss(marker);
}

void SpawnSpriteOnClick::ShowMiss(engine::Vector3 pos) {
    engine::Log::Info("❌ ミスクリック");
    if (spawnedPrefab) {
        if (cam && !cam->IsOrthographic()) {
            SpawnFacingCamera(pos);
        } else if (engine::SceneObject* marker =
                       engine::Spawn(spawnedPrefab, pos, engine::Quaternion::Identity(), nullptr)) {
            engine::Destroy(*marker, lifespan);
        }
    }
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayFx("wrong", wrongClip);
    if (missCount >= 0 && missCount < static_cast<int>(heartIcons.size()) && heartIcons[missCount])
        heartIcons[missCount]->SetActive(false);
    if (missCount < std::numeric_limits<int>::max()) ++missCount;
    if (missCount < maxMisses || !gameOverPopup) return;
    StartSequence(DelayShowGameOverPopup(0.5f));
    if (HintManager* hints = engine::FindFirst<HintManager>())
        hints->SetAllHiddenObjsClickable(false);
}

// Through a perspective camera a marker of fixed size would fill the screen up close and
// vanish far off: a holder turns it to the camera and scales it to a steady share of the view.
void SpawnSpriteOnClick::SpawnFacingCamera(engine::Vector3 pos) {
    constexpr float kShareOfViewHeight = 0.07f;
    const engine::Vector3 eye = cam->Transform().Position();
    pos = eye + (pos - eye) * 0.9f;  // a little in front, so the surface it sits on cuts none of it
    const float depth = engine::Vector3::Dot(pos - eye, cam->Transform().Forward());
    const float viewHeight =
        2 * std::max(depth, cam->NearClip()) * std::tan(cam->FieldOfView() * 0.5f * 0.017453292f);
    engine::SceneObject& holder = engine::World::Get().CreateObject("MissMarkerHolder");
    holder.Transform().SetPosition(pos);
    holder.Transform().SetRotation(cam->Transform().Rotation());
    const float scale = kShareOfViewHeight * viewHeight;
    holder.Transform().SetLocalScale(engine::Vector3(scale, scale, scale));
    if (engine::SceneObject* marker = engine::Spawn(spawnedPrefab, &holder.Transform()))
        marker->Transform().SetLocalPosition(engine::Vector3(0, 0, 0));
    engine::Destroy(holder, lifespan);
}

engine::Sequence SpawnSpriteOnClick::DelayShowGameOverPopup(float delay) {
    co_await engine::WaitSeconds(delay);
    if (gameOverPopup) gameOverPopup->SetActive(true);
    if (failedClip)
        if (AudioManager* audio = AudioManager::Instance()) audio->PlayFx("failed", failedClip);
}

}  // namespace game
