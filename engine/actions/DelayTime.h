// Waits for a duration and does nothing (a pause inside a sequence).
#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

class DelayTime : public ActionInterval {
public:
    // Autoreleased; seconds (negative = 0).
    static DelayTime* create(float duration);
    void update(float t) override {}
};

}  // namespace engine
