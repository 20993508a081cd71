// Turns the node by an angle (degrees, positive clockwise) over a duration.
#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float deltaDegrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float m_delta = 0, m_start = 0;
};

}  // namespace engine
