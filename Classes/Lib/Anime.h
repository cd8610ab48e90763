#pragma once
// One animation described by an animation file: its name, seconds per frame, flips and the names
// of its sprite frames in playing order.

#include <string>
#include <vector>

struct Anime {
    std::string name;
    float delay = 0;
    bool flipX = false;
    bool flipY = false;
    std::vector<std::string> spriteFrames;
};
