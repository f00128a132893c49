// DrawOrder: implemented by a component that draws its object in a sorting order (the sprite
// renderer), so that 2D queries and pointer routing can put that object's colliders in the
// same front-to-back order without knowing the renderer.
#pragma once

namespace engine {

class DrawOrder {
public:
    // Higher draws in front.
    virtual int SortingOrder() const = 0;

protected:
    ~DrawOrder() = default;
};

}  // namespace engine
