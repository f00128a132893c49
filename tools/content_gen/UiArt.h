// Interface sprites (white so they can be tinted), confetti pieces and stage-clear pictures.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "tools/content_gen/Image.h"
#include "tools/content_gen/ObjectSprites.h"

namespace tools {

struct NamedImage {
    std::string path;  // relative to the content directory
    Image image;
};

// Needs the object sprites for the pictures built around emoji (trophy, party popper, heart).
std::vector<NamedImage> MakeUiArt(const SpriteSet& objects, const std::vector<Image>& decoys);

}  // namespace tools
