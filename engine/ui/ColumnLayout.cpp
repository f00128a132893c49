/*
 * Describes the column's fields through DescribeLinear, adding none of its own.
 */
#include "engine/ui/ColumnLayout.h"

namespace engine {

void ColumnLayout::Describe(TypeBuilder<ColumnLayout>& type) {
    DescribeLinear(type);
}

}  // namespace engine
