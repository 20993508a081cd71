// Instant show.
#include "engine/actions/Show.h"

#include "engine/scene/Node.h"

namespace engine {

// Each update makes the target visible, whatever the progress value; with no target it does
// nothing.
Show* Show::create() {
    Show* action = new Show();
    action->autorelease();
    return action;
}

void Show::update(float t) {
    if (m_target) m_target->setVisible(true);
}

}  // namespace engine
