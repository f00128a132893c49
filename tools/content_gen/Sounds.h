// The game's sound effects and music loops, synthesised from scratch.
#pragma once
#include <string>
#include <vector>

namespace tools {

struct NamedSound {
    std::string path;  // relative to the content directory
    std::vector<float> samples;
};

std::vector<NamedSound> MakeEffects();
// Loops whose length is a whole number of beats in samples; every note tail wraps around
// to the start, so the last sample leads straight into the first.
std::vector<NamedSound> MakeMusic();

}  // namespace tools
