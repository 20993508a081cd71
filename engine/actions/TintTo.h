// Changes the node's colour from its value at start to a target colour over a duration.
#pragma once

#include <cstdint>

#include "engine/actions/ActionInterval.h"
#include "engine/math/Color.h"

namespace engine {

class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, uint8_t red, uint8_t green, uint8_t blue);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Color3B m_from;
    Color3B m_to;
};

}  // namespace engine
