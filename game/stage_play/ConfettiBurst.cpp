/*
 * Throws the object's child transforms upwards in a fan, then lets them fall, spin and shrink
 * away. Creation gives each child a random velocity and spin and remembers its scale; every frame
 * advances them all by one shared age.
 */
#include "game/stage_play/ConfettiBurst.h"

#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/reflect/TypeBuilder.h"

namespace game {

void ConfettiBurst::Describe(engine::TypeBuilder<ConfettiBurst>& type) {
    type.Field("speed", &ConfettiBurst::speed);
    type.Field("spreadDegrees", &ConfettiBurst::spreadDegrees);
    type.Field("gravity", &ConfettiBurst::gravity);
    type.Field("spinDegrees", &ConfettiBurst::spinDegrees);
    type.Field("shrinkAfter", &ConfettiBurst::shrinkAfter);
    type.Field("shrinkDuration", &ConfettiBurst::shrinkDuration);
}

void ConfettiBurst::OnCreated() {
    m_pieces.clear();
    for (engine::Transform* child : Transform().Children()) {
        // Measured from straight up: sine goes to x and cosine to y, so angle 0 has no sideways
        // speed.
        float angle = engine::Random::Range(-spreadDegrees, spreadDegrees) * engine::kDegToRad;
        float v = speed * engine::Random::Range(0.6f, 1.0f);
        m_pieces.push_back({engine::Ref<engine::Transform>(child),
                            {std::sin(angle) * v, std::cos(angle) * v, 0},
                            engine::Random::Range(-spinDegrees, spinDegrees),
                            child->LocalScale()});
    }
}

void ConfettiBurst::OnFrame() {
    const float dt = engine::Time::Delta();
    m_age += dt;
    float size = 1.0f;
    // With shrinkAfter 2 and shrinkDuration 0.5, age 2.25 gives size 0.5 and age 2.5 gives 0. A
    // duration of zero or less skips the division and hides the pieces at once.
    if (m_age > shrinkAfter)
        size = shrinkDuration > 0 ? engine::Clamp01(1.0f - (m_age - shrinkAfter) / shrinkDuration)
                                  : 0.0f;
    for (Piece& p : m_pieces) {
        if (!p.transform) continue;
        p.velocity.y -= gravity * dt;
        p.transform->SetLocalPosition(p.transform->LocalPosition() + p.velocity * dt);
        engine::Vector3 euler = p.transform->LocalEulerAngles();
        p.transform->SetLocalEulerAngles({euler.x, euler.y, euler.z + p.spin * dt});
        // Scales from the size at creation, not the current one, so the shrinking does not
        // compound from frame to frame.
        p.transform->SetLocalScale(p.scale * size);
    }
}

}  // namespace game
