// Instant hide.
#include "engine/actions/Hide.h"

#include "engine/scene/Node.h"

namespace engine {

// Switches the node's visibility off when updated, ignoring progress; without a target nothing
// happens.
Hide* Hide::create() {
    Hide* action = new Hide();
    action->autorelease();
    return action;
}

void Hide::update(float t) {
    if (m_target) m_target->setVisible(false);
}

}  // namespace engine
