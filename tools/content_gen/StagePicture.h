// The stage pictures: a drawn room (or garden) with decoy clutter, leaving the target spots clear.
#pragma once
#include "tools/content_gen/ArtSource.h"
#include "tools/content_gen/Image.h"
#include "tools/content_gen/ObjectSprites.h"

namespace tools {

Image PaintRoom(const StageLayout& layout);
// The garden of stage 2: sky, fence, lawn, a path, a pond and flower beds.
Image PaintGarden(const StageLayout& layout);
// Closed eyelids over the frog's eyes, to be shown on top of the frog sprite for a blink.
inline constexpr float kBlinkEyeX = 0.3f, kBlinkEyeY = 0.27f, kBlinkEyeRadius = 0.13f;
Image BlinkLids(const Image& frog);
// withTargets draws the targets too (for the stage-select preview).
Image ComposeStage(const Image& room, const StageLayout& layout, const ObjectList& objects,
                   const SpriteSet& sprites, bool withTargets);

}  // namespace tools
