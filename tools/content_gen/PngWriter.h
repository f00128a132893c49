// Writes an Image as an 8-bit straight-alpha RGBA PNG.
#pragma once
#include <string>

#include "engine/core/Result.h"
#include "tools/content_gen/Image.h"

namespace tools {

engine::Result<void> WritePng(const Image& image, const std::string& path);

}  // namespace tools
