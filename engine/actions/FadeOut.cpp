// Fade from opaque to transparent.
#include "engine/actions/FadeOut.h"

#include "engine/scene/Node.h"

namespace engine {

// Sets opacity from the remaining progress, so the node's earlier opacity plays no part.
FadeOut* FadeOut::create(float duration) {
    FadeOut* action = new FadeOut();
    action->initWithDuration(duration);
    action->autorelease();
    return action;
}

void FadeOut::update(float t) {
    // The cast truncates, hence the 0.5: progress 0.25 gives 191.
    if (m_target) m_target->setOpacity(static_cast<uint8_t>(255.0f * (1.0f - t) + 0.5f));
}

}  // namespace engine
