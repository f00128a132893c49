// GridLayout: children in cells of one size, filling rows left to right, top to bottom.
#pragma once
#include "engine/ui/LayoutGroup.h"

namespace engine {

enum class GridConstraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

class GridLayout final : public LayoutGroup {
public:
    static void Describe(TypeBuilder<GridLayout>& type);

    Vector2 cellSize{100, 100};
    Vector2 spacing{};
    // Flexible: as many columns as fit the width.
    GridConstraint constraint = GridConstraint::Flexible;
    int constraintCount = 2;

    void Arrange(const Rect& rect) override;
    Vector2 PreferredSize() override;
    // Columns and rows for n children inside an inner width.
    void GridShape(int n, float innerWidth, int& columns, int& rows) const;

private:
    float m_lastWidth = 0;
};

}  // namespace engine
