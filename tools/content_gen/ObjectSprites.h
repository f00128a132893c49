// Object sprites: each emoji of the object list fitted into a square transparent sprite.
#pragma once
#include <map>
#include <string>

#include "engine/core/Result.h"
#include "tools/content_gen/ArtSource.h"
#include "tools/content_gen/EmojiFont.h"
#include "tools/content_gen/Image.h"

namespace tools {

using SpriteSet = std::map<std::string, Image>;

// Scales the glyph to fill size x size less a margin, centred, keeping its aspect.
Image FitToSquare(const Image& glyph, int size, int margin);
engine::Result<SpriteSet> RenderObjects(const EmojiFont& font, const ObjectList& objects);

}  // namespace tools
