// Fade from the current opacity to a target.
#include "engine/actions/FadeTo.h"

#include "engine/scene/Node.h"

namespace engine {

// Interpolates opacity between a value read from the node at start and the one stored at creation.
FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    FadeTo* action = new FadeTo();
    action->initWithDuration(duration);
    action->m_to = opacity;
    action->autorelease();
    return action;
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read at each start, so a restarted fade begins from the current opacity.
    m_from = target->getOpacity();
}

void FadeTo::update(float t) {
    if (!m_target) return;
    // From 255 to 100, progress 0.5 gives 177.5, stored as 178.
    const float v = m_from + (static_cast<float>(m_to) - m_from) * t;
    m_target->setOpacity(static_cast<uint8_t>(v + 0.5f));
}

}  // namespace engine
