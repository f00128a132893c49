// The stage picture: a drawn room with decoy clutter, leaving the target spots clear.
#pragma once
#include "tools/content_gen/ArtSource.h"
#include "tools/content_gen/Image.h"
#include "tools/content_gen/ObjectSprites.h"

namespace tools {

Image PaintRoom(const StageLayout& layout);
// withTargets draws the targets too (for the stage-select preview).
Image ComposeStage(const Image& room, const StageLayout& layout, const ObjectList& objects,
                   const SpriteSet& sprites, bool withTargets);

}  // namespace tools
