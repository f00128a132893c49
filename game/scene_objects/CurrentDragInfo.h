// What a dragged piece is over: the drop region the pointer last entered. It lives for the
// whole run; a region that is destroyed with its scene reads as none.
#pragma once
#include "engine/core/Ref.h"

namespace game {

class DropRegion;

class CurrentDragInfo {
public:
    CurrentDragInfo() = delete;

    static inline engine::Ref<DropRegion> CurrentDropRegion;
};

}  // namespace game
