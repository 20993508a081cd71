// Scale from the current factors to target factors.
#include "engine/actions/ScaleTo.h"

#include "engine/scene/Node.h"

namespace engine {

// Interpolates both scale axes independently, from factors captured at start to those stored at
// creation.
ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    ScaleTo* action = new ScaleTo();
    action->initWithDuration(duration);
    action->m_toX = scaleX;
    action->m_toY = scaleY;
    action->autorelease();
    return action;
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Captured at each start, so a restart continues from the node's current scale.
    m_fromX = target->getScaleX();
    m_fromY = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (!m_target) return;
    // From 1 to 3, progress 0.25 gives 1.5.
    m_target->setScaleX(m_fromX + (m_toX - m_fromX) * t);
    m_target->setScaleY(m_fromY + (m_toY - m_fromY) * t);
}

}  // namespace engine
