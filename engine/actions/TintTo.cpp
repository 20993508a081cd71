// Tint from the current colour to a target colour.
#include "engine/actions/TintTo.h"

#include "engine/scene/Node.h"

namespace engine {
namespace {
// Blends each channel from the colour read at start, so updates do not depend on each other and a
// restart picks up the node's colour anew.
uint8_t mix(uint8_t from, uint8_t to, float t) {
    // Adding 0.5 makes the cast round to nearest. From 200 to 100 at t = 0.25 gives 175.5, stored
    // as 175; t is expected within 0..1.
    return static_cast<uint8_t>(from + (static_cast<float>(to) - from) * t + 0.5f);
}
}  // namespace

TintTo* TintTo::create(float duration, uint8_t red, uint8_t green, uint8_t blue) {
    TintTo* action = new TintTo();
    action->initWithDuration(duration);
    action->m_to = Color3B(red, green, blue);
    action->autorelease();
    return action;
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_from = target->getColor();
}

void TintTo::update(float t) {
    if (!m_target) return;
    m_target->setColor(Color3B(mix(m_from.r, m_to.r, t), mix(m_from.g, m_to.g, t), mix(m_from.b, m_to.b, t)));
}

}  // namespace engine
