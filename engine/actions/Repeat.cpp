// Repeats: the progress is split into `times` equal cycles; each crossed cycle boundary finishes
// the inner action and restarts it.
#include "engine/actions/Repeat.h"

#include <cmath>

#include "engine/base/Log.h"

namespace engine {

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    if (!action) {
        ENGINE_LOGE("actions", "create: null action refused");
        return nullptr;
    }
    Repeat* repeat = new Repeat();
    // Durations are float seconds; the product is computed in double to keep large counts sane.
    repeat->initWithDuration(static_cast<float>(static_cast<double>(action->getDuration()) * times));
    action->retain();
    repeat->m_inner = action;
    repeat->m_times = times;
    repeat->autorelease();
    return repeat;
}

Repeat::~Repeat() {
    if (m_inner) m_inner->release();
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_cycle = 0;
    m_finished = m_times == 0;
    if (!m_finished) m_inner->startWithTarget(target);
}

void Repeat::stop() {
    if (!m_finished && m_inner->getTarget()) m_inner->stop();
    ActionInterval::stop();
}

void Repeat::update(float t) {
    if (m_finished || !m_target) return;
    const double position = static_cast<double>(t) * m_times;
    const unsigned reached = t >= 1.0f ? m_times : static_cast<unsigned>(std::floor(position));
    while (m_cycle < reached) {
        m_inner->update(1.0f);
        if (m_inner->getTarget()) m_inner->stop();
        ++m_cycle;
        if (m_cycle >= m_times) {
            m_finished = true;
            return;
        }
        // The inner action may have stopped this repeat (a call-function removing the node).
        if (!m_target) return;
        m_inner->startWithTarget(m_target);
    }
    m_inner->update(static_cast<float>(position - m_cycle));
}

bool Repeat::isDone() const {
    return m_finished || ActionInterval::isDone();
}

}  // namespace engine
