// Sets the vertical flip of a node that implements Flippable (other nodes: log line, nothing).
#pragma once

#include "engine/actions/ActionInstant.h"

namespace engine {

class FlipY : public ActionInstant {
public:
    static FlipY* create(bool flip);
    void update(float t) override;

private:
    bool m_flip = false;
};

}  // namespace engine
