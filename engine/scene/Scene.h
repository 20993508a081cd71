// The root of what the director shows: a node covering the window (content size = the director's
// window size, anchor at the centre, positioned by its lower-left corner).
#pragma once

#include "engine/scene/Node.h"

namespace engine {

class Scene : public Node {
public:
    // A new, autoreleased, initialised scene; null when init() fails.
    static Scene* create();
    Scene();
    bool init() override;
};

}  // namespace engine
