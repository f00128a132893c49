/*
 * Measures and places children in a grid of equal cells. PreferredSize and Arrange both take their
 * columns and rows from GridShape, so the two agree for the same width. Arrange stores the inner
 * width it was given, and PreferredSize reads it back, since a Flexible grid's height depends on
 * its width. Until the first Arrange that width is 0 and a Flexible grid measures as one column.
 */
#include "engine/ui/GridLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/reflect/FieldChecks.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/ui/LayoutRect.h"

namespace engine {

void GridLayout::Describe(TypeBuilder<GridLayout>& type) {
    type.Base<LayoutGroup>();
    type.Field("cellSize", &GridLayout::cellSize, NumbersIn{kMinCellSide, kMaxLength});
    type.Field("spacing", &GridLayout::spacing, NumbersIn{-kMaxLength, kMaxLength});
    type.Field("constraint", &GridLayout::constraint);
    type.Field("constraintCount", &GridLayout::constraintCount, NumbersIn{1, kMaxConstraintCount});
}

void GridLayout::GridShape(int n, float innerWidth, int& columns, int& rows) const {
    // Fields set from code are not checked as scene data is: every count stays within 1..n.
    int most = std::max(1, n);
    int count = std::clamp(constraintCount, 1, most);
    switch (constraint) {
        case GridConstraint::FixedColumnCount:
            columns = count;
            break;
        case GridConstraint::FixedRowCount:
            // Division rounded up: 7 children in 3 rows need 6 / 3 + 1 = 3 columns.
            columns = (most - 1) / count + 1;
            break;
        default: {
            float step = cellSize.x + spacing.x;
            // The last column needs no gap after it, so one spacing is added to the width: cells
            // of 100 with gaps of 10 in 320 give 330 / 110 = 3. The small extra keeps an exact fit
            // from being rounded down.
            float fit = step > 0 ? std::floor((innerWidth + spacing.x + 1e-3f) / step) : 1;
            // Compared before the cast: a tiny cell, a huge width or NaN cannot overflow it.
            columns = fit >= static_cast<float>(most) ? most : fit >= 1 ? static_cast<int>(fit) : 1;
            break;
        }
    }
    rows = n > 0 ? (n + columns - 1) / columns : 0;
}

Vector2 GridLayout::PreferredSize() {
    int n = static_cast<int>(LaidOutChildren().size());
    int columns = 1, rows = 0;
    GridShape(n, m_lastWidth, columns, rows);
    auto extent = [](int cells, float cell, float gap) {
        return cells > 0 ? static_cast<float>(cells) * cell + static_cast<float>(cells - 1) * gap
                         : 0.0f;
    };
    return {extent(n > 0 ? columns : 0, cellSize.x, spacing.x) + padding.Total().x,
            extent(rows, cellSize.y, spacing.y) + padding.Total().y};
}

void GridLayout::Arrange(const Rect& rect) {
    auto children = LaidOutChildren();
    RememberChildren(children);
    Rect inner{rect.x + padding.left, rect.y + padding.bottom, rect.width - padding.Total().x,
               rect.height - padding.Total().y};
    // Stored before the early return, so an empty grid already knows its width when children
    // arrive.
    m_lastWidth = inner.width;
    int n = static_cast<int>(children.size());
    if (n == 0) return;
    int columns = 1, rows = 0;
    GridShape(n, inner.width, columns, rows);
    float blockW =
        static_cast<float>(columns) * cellSize.x + static_cast<float>(columns - 1) * spacing.x;
    float blockH = static_cast<float>(rows) * cellSize.y + static_cast<float>(rows - 1) * spacing.y;
    Vector2 align = AlignmentFactors(childAlignment);
    float left = inner.x + (inner.width - blockW) * align.x;
    // y grows upwards, and align.y = 1 puts the block against the top.
    float top = inner.YMax() - (inner.height - blockH) * (1.0f - align.y);
    for (int i = 0; i < n; ++i) {
        int col = i % columns, row = i / columns;
        // A slot's y is its bottom edge, hence the last subtraction. With 3 columns, cells of 100
        // and gaps of 10, child 4 is at column 1, row 1: x is left + 110, y is top - 210.
        Rect slot{left + static_cast<float>(col) * (cellSize.x + spacing.x),
                  top - static_cast<float>(row) * (cellSize.y + spacing.y) - cellSize.y, cellSize.x,
                  cellSize.y};
        PlaceChild(*children[static_cast<size_t>(i)], rect, slot);
    }
}

}  // namespace engine
