// Instant removal of the acting node from its parent.
#include "engine/actions/RemoveSelf.h"

#include "engine/scene/Node.h"

namespace engine {

RemoveSelf* RemoveSelf::create() {
    RemoveSelf* action = new RemoveSelf();
    action->autorelease();
    return action;
}

void RemoveSelf::update(float t) {
    // The action manager keeps the node alive until this step returns.
    if (m_target) m_target->removeFromParentAndCleanup(true);
}

}  // namespace engine
