// GridLayout: children in cells of one size, filling rows left to right, top to bottom.
#pragma once
#include "engine/ui/LayoutGroup.h"

namespace engine {

enum class GridConstraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

class GridLayout final : public LayoutGroup {
public:
    static void Describe(TypeBuilder<GridLayout>& type);

    // What scene data may hold, in canvas units: a smaller cell or a larger grid is a
    // mistake in the data, not a layout.
    static constexpr double kMinCellSide = 0.01;
    static constexpr double kMaxLength = 100000;
    static constexpr int kMaxConstraintCount = 1000;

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
