// Interval actions: elapsed time, the first tick, progress.
#include "engine/actions/ActionInterval.h"

#include <algorithm>

namespace engine {
namespace {
// Accumulated float deltas may fall a hair short of a duration they exactly add up to.
constexpr float kTimeEpsilon = 1e-6f;
}  // namespace

bool ActionInterval::initWithDuration(float duration) {
    m_duration = std::max(0.0f, duration);
    m_elapsed = 0;
    m_firstTick = true;
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    m_elapsed = 0;
    m_firstTick = true;
}

void ActionInterval::step(float dt) {
    if (m_firstTick) {
        m_firstTick = false;
        m_elapsed = 0;
    } else {
        m_elapsed += dt;
    }
    float t = 1.0f;
    if (m_duration > 0) {
        t = m_elapsed + kTimeEpsilon >= m_duration ? 1.0f : m_elapsed / m_duration;
    }
    update(std::max(0.0f, std::min(1.0f, t)));
}

bool ActionInterval::isDone() const {
    return m_elapsed + kTimeEpsilon >= m_duration;
}

}  // namespace engine
