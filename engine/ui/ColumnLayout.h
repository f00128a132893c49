// ColumnLayout: children one below the other, top to bottom.
#pragma once
#include "engine/ui/LayoutGroup.h"

namespace engine {

class ColumnLayout final : public LinearLayout {
public:
    static void Describe(TypeBuilder<ColumnLayout>& type);
    ColumnLayout() : LinearLayout(false) {}
};

}  // namespace engine
