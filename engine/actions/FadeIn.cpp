// Fade from transparent to opaque.
#include "engine/actions/FadeIn.h"

#include "engine/scene/Node.h"

namespace engine {

// Sets opacity straight from progress, whatever the node's opacity was before.
FadeIn* FadeIn::create(float duration) {
    FadeIn* action = new FadeIn();
    action->initWithDuration(duration);
    action->autorelease();
    return action;
}

void FadeIn::update(float t) {
    // Adding 0.5 rounds to nearest: progress 0.5 gives 128.
    if (m_target) m_target->setOpacity(static_cast<uint8_t>(255.0f * t + 0.5f));
}

}  // namespace engine
