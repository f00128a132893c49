/*
 * Describes RowLayout to the type system by handing its builder to DescribeLinear.
 */
#include "engine/ui/RowLayout.h"

namespace engine {

void RowLayout::Describe(TypeBuilder<RowLayout>& type) {
    DescribeLinear(type);
}

}  // namespace engine
