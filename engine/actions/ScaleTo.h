// Changes the node's scale from its values at start to target values over a duration.
#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale) { return create(duration, scale, scale); }
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float m_fromX = 1, m_fromY = 1, m_toX = 1, m_toY = 1;
};

}  // namespace engine
