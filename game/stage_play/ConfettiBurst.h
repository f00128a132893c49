// Throws the pieces under its object up and out; they fall, spin and shrink away. The
// spawner destroys the whole burst after its lifespan.
#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/reflect/TypeBuilderFwd.h"

namespace game {

class ConfettiBurst final : public engine::Behaviour {
public:
    static void Describe(engine::TypeBuilder<ConfettiBurst>& type);

    float speed = 6.0f;           // world units per second at launch
    float spreadDegrees = 70.0f;  // either side of straight up
    float gravity = 9.0f;
    float spinDegrees = 540.0f;  // per second, at most
    float shrinkAfter = 0.8f;    // seconds at full size
    float shrinkDuration = 1.0f;

protected:
    void OnCreated() override;
    void OnFrame() override;

private:
    struct Piece {
        engine::Ref<engine::Transform> transform;
        engine::Vector3 velocity;
        float spin;
        engine::Vector3 scale;
    };
    std::vector<Piece> m_pieces;
    float m_age = 0;
};

}  // namespace game
