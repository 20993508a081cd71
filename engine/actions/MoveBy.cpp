// Relative moves that stack with other movement of the node.
#include "engine/actions/MoveBy.h"

#include "engine/scene/Node.h"

namespace engine {

MoveBy* MoveBy::create(float duration, const Point& delta) {
    MoveBy* action = new MoveBy();
    action->initWithDuration(duration, delta);
    action->autorelease();
    return action;
}

bool MoveBy::initWithDuration(float duration, const Point& delta) {
    ActionInterval::initWithDuration(duration);
    m_delta = delta;
    return true;
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = m_previous = target->getPosition();
}

void MoveBy::update(float t) {
    if (!m_target) return;
    // Whatever moved the node since our last update moves our path along with it.
    const Point current = m_target->getPosition();
    m_start += current - m_previous;
    const Point next = m_start + m_delta * t;
    m_target->setPosition(next);
    m_previous = next;
}

}  // namespace engine
