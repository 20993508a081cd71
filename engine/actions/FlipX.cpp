// Horizontal flip of a Flippable node.
#include "engine/actions/FlipX.h"

#include "engine/base/Log.h"
#include "engine/scene/Flippable.h"
#include "engine/scene/Node.h"

namespace engine {

// Applies a stored horizontal flip state to the node, provided it implements the flip interface.
FlipX* FlipX::create(bool flip) {
    FlipX* action = new FlipX();
    action->m_flip = flip;
    action->autorelease();
    return action;
}

void FlipX::update(float t) {
    if (!m_target) return;
    // The state is set rather than toggled, so running the action again gives the same result.
    if (Flippable* flippable = dynamic_cast<Flippable*>(m_target)) {
        flippable->setFlipX(m_flip);
    } else {
        ENGINE_LOGW("actions", "node (tag %d) cannot be flipped", m_target->getTag());
    }
}

}  // namespace engine
