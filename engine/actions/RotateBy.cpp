// Relative rotation.
#include "engine/actions/RotateBy.h"

#include "engine/scene/Node.h"

namespace engine {

// Turns a node by setting its starting angle plus delta times progress, so a rotation set by other
// code during the run is overwritten at the next update.
RotateBy* RotateBy::create(float duration, float deltaDegrees) {
    RotateBy* action = new RotateBy();
    action->initWithDuration(duration);
    action->m_delta = deltaDegrees;
    action->autorelease();
    return action;
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getRotation();
}

void RotateBy::update(float t) {
    if (m_target) m_target->setRotation(m_start + m_delta * t);
}

}  // namespace engine
