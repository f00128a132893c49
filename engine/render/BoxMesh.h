// BoxMesh: a flat-shaded box of `size` centred on its object, for 3D stages. Data only;
// the renderer draws it.
#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/physics/Bounds.h"
#include "engine/reflect/TypeBuilderFwd.h"

namespace engine {

class BoxMesh final : public Component {
public:
    BoxMesh();
    ~BoxMesh() override;

    Vector3 Size() const { return m_size; }
    void SetSize(Vector3 size) { m_size = size; }
    Color GetColor() const { return m_color; }
    void SetColor(Color color) { m_color = color; }

    engine::Bounds Bounds() const;

    static void Describe(TypeBuilder<BoxMesh>& type);

    // The boxes on active objects, in the order of their objects' creation (and of the
    // components on one object), as a walk of every object would find them.
    static std::vector<BoxMesh*> OnActiveObjects();

private:
    size_t m_liveSlot = 0;  // in the list of live boxes
    Vector3 m_size{1, 1, 1};
    Color m_color = Color::White();
};

}  // namespace engine
