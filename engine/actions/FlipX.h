// Sets the horizontal flip of a node that implements Flippable (other nodes: log line, nothing).
#pragma once

#include "engine/actions/ActionInstant.h"

namespace engine {

class FlipX : public ActionInstant {
public:
    static FlipX* create(bool flip);
    void update(float t) override;

private:
    bool m_flip = false;
};

}  // namespace engine
