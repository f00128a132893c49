// Forward declaration for headers that declare a static Describe().
#pragma once

namespace engine {
template <class T>
class TypeBuilder;
}
