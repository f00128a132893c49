// The committed descriptions under content/art_src that the generator draws from.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Result.h"

namespace tools {

struct ObjectEntry {
    std::string name;
    std::string group;  // "targets", "decoys", "icons" or "garden"
    std::uint32_t codePoint = 0;
};

struct ObjectList {
    int size = 160;  // sprite edge in pixels
    std::vector<ObjectEntry> objects;
    const ObjectEntry* Find(const std::string& name) const;
};

// The game draws object sprites at this density, so a sprite at scale 1 spans
// ObjectList::size / kSpritePixelsPerUnit world units.
inline constexpr float kSpritePixelsPerUnit = 100.0f;

// World units; y up; rotation in degrees, anticlockwise.
struct Placement {
    std::string name;
    float x = 0, y = 0, scale = 1, rotation = 0;
};

struct StageLayout {
    int width = 0, height = 0;
    float pixelsPerUnit = 100;
    std::uint32_t seed = 1;
    std::vector<Placement> targets;
    std::vector<Placement> decoys;
};

engine::Result<ObjectList> LoadObjectList(const std::string& path);
// Checks names against the object list and that no decoy covers a target's spot.
engine::Result<StageLayout> LoadStageLayout(const std::string& path, const ObjectList& objects);

// Radius in world units of the circle a placed object's picture is kept inside.
float FootprintRadius(const Placement& placement, const ObjectList& objects);

}  // namespace tools
