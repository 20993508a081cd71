// Changes the node's opacity from its value at start to a target value over a duration.
#pragma once

#include <cstdint>

#include "engine/actions/ActionInterval.h"

namespace engine {

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    uint8_t m_from = 255;
    uint8_t m_to = 255;
};

}  // namespace engine
