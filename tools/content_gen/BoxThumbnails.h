// Thumbnails of the targets of a stage built from flat-shaded boxes: each target's boxes,
// read from the scene file itself, drawn from above and in front with the game's light.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Result.h"
#include "tools/content_gen/Image.h"

namespace tools {

struct ModelBox {
    std::array<engine::Vector3, 8> corners;  // in the target's frame (its scale kept)
    Rgba colour;                             // straight
};

struct BoxModel {
    std::string name;        // the target object's name
    std::string spritePath;  // the HiddenObj's UISprite, relative to the content directory
    std::vector<ModelBox> boxes;
};

// Every object with a HiddenObj whose UISprite is set and that has boxes (on itself or
// its descendants) becomes a model.
engine::Result<std::vector<BoxModel>> LoadBoxModels(const std::string& scenePath);

Image RenderBoxModel(const BoxModel& model, int size);

}  // namespace tools
