// The small enumerations of stage play. Their numbers are stored in scene data: keep them.
#pragma once
#include <cstdint>

namespace game {

// How a target is found: by a tap on it, or by dragging it onto its drop region.
enum class HiddenObjFoundType : int32_t { Click = 0, Drag = 1 };

// Which tooltip line a tap on a list entry shows.
enum class TooltipsType : int32_t { Single = 0, Random = 1, Incremental = 2 };

// Which of the two target-list panels is in use.
enum class UIScrollType : int32_t { Horizontal = 0, Vertical = 1 };

}  // namespace game
