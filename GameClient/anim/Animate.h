// Animate: one animation as a plist animation file describes it (read by AnimateSaxDelegator,
// kept by AnimatePacker): its name, seconds per frame, two flips and its sprite-frame names in
// playing order. A plain value, copied freely.
#pragma once

#include <string>
#include <vector>

struct Animate {
    std::string name;
    float delay = 0;
    bool flipX = false;
    bool flipY = false;
    std::vector<std::string> spriteFrames;
};
