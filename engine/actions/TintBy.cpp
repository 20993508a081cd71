// Tint by a per-channel delta, clamped to the channel range.
#include "engine/actions/TintBy.h"

#include <algorithm>

#include "engine/scene/Node.h"

namespace engine {
namespace {
// Computes each colour as the start colour plus delta times progress, so rounding does not build
// up from one update to the next. A channel at 200 with delta 100 gives 250 at t = 0.5 and is held
// at 255 at t = 1.
uint8_t shift(uint8_t from, int16_t delta, float t) {
    const float v = from + delta * t;
    // Clamping comes before the cast, since converting an out-of-range float to a byte is
    // undefined.
    return static_cast<uint8_t>(std::max(0.0f, std::min(255.0f, v + 0.5f)));
}
}  // namespace

TintBy* TintBy::create(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue) {
    TintBy* action = new TintBy();
    action->initWithDuration(duration);
    action->m_deltaR = deltaRed;
    action->m_deltaG = deltaGreen;
    action->m_deltaB = deltaBlue;
    action->autorelease();
    return action;
}

void TintBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The target must not be null here.
    m_from = target->getColor();
}

void TintBy::update(float t) {
    if (!m_target) return;
    m_target->setColor(
        Color3B(shift(m_from.r, m_deltaR, t), shift(m_from.g, m_deltaG, t), shift(m_from.b, m_deltaB, t)));
}

}  // namespace engine
