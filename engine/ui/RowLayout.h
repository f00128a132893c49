// RowLayout: children side by side, left to right.
#pragma once
#include "engine/ui/LayoutGroup.h"

namespace engine {

class RowLayout final : public LinearLayout {
public:
    static void Describe(TypeBuilder<RowLayout>& type);
    RowLayout() : LinearLayout(true) {}
};

}  // namespace engine
