// Pictures of the stage select screen: the stage button, and the preview cards shown before
// a stage is chosen and for a stage that is not built yet.
#pragma once
#include <vector>

#include "tools/content_gen/ObjectSprites.h"
#include "tools/content_gen/UiArt.h"

namespace tools {

// Uses the icon sprites "magnifying_glass" and "hourglass" of the object list.
std::vector<NamedImage> MakeScreenArt(const SpriteSet& sprites);

}  // namespace tools
