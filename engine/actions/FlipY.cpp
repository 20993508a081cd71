// Vertical flip of a Flippable node.
#include "engine/actions/FlipY.h"

#include "engine/base/Log.h"
#include "engine/scene/Flippable.h"
#include "engine/scene/Node.h"

namespace engine {

// Applies a stored vertical flip state to the node, found through a runtime cast to the flip
// interface.
FlipY* FlipY::create(bool flip) {
    FlipY* action = new FlipY();
    action->m_flip = flip;
    action->autorelease();
    return action;
}

void FlipY::update(float t) {
    if (!m_target) return;
    if (Flippable* flippable = dynamic_cast<Flippable*>(m_target)) {
        // Passes the fixed state, not the opposite of the current one, so repeats change nothing.
        flippable->setFlipY(m_flip);
    } else {
        ENGINE_LOGW("actions", "node (tag %d) cannot be flipped", m_target->getTag());
    }
}

}  // namespace engine
