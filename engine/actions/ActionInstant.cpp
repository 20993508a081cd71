// Instant actions: one step applies them.
#include "engine/actions/ActionInstant.h"

namespace engine {

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    m_done = false;
}

void ActionInstant::step(float dt) {
    m_done = true;
    update(1.0f);
}

}  // namespace engine
