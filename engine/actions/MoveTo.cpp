// Absolute moves: a relative move whose delta is taken when the action starts.
#include "engine/actions/MoveTo.h"

#include "engine/scene/Node.h"

namespace engine {

MoveTo* MoveTo::create(float duration, const Point& position) {
    MoveTo* action = new MoveTo();
    action->MoveBy::initWithDuration(duration, Point());
    action->m_end = position;
    action->autorelease();
    return action;
}

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    m_delta = m_end - target->getPosition();
}

}  // namespace engine
