// Spawns: every action gets the share of the progress that fits its own duration.
#include "engine/actions/Spawn.h"

#include <algorithm>
#include <cstdarg>

namespace engine {

// Runs its actions side by side from one progress value. Creation takes the longest duration as
// the spawn's own and retains the children; update turns progress into elapsed seconds, then into
// a progress for each child. A finished flag per child keeps a completed one from being updated or
// stopped again until the next start.
Spawn* Spawn::create(FiniteTimeAction* first, ...) {
    va_list args;
    va_start(args, first);
    std::vector<FiniteTimeAction*> actions = collectActions(first, args);
    va_end(args);
    return create(actions);
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    if (!isUsableList(actions)) return nullptr;
    float longest = 0;
    for (FiniteTimeAction* a : actions) longest = std::max(longest, a->getDuration());
    Spawn* spawn = new Spawn();
    spawn->initWithDuration(longest);
    for (FiniteTimeAction* a : actions) a->retain();
    spawn->m_actions = actions;
    spawn->m_finished.assign(actions.size(), false);
    spawn->autorelease();
    return spawn;
}

Spawn::~Spawn() {
    for (FiniteTimeAction* a : m_actions) a->release();
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    for (size_t i = 0; i < m_actions.size(); ++i) {
        m_actions[i]->startWithTarget(target);
        m_finished[i] = false;
    }
}

void Spawn::stop() {
    for (size_t i = 0; i < m_actions.size(); ++i) {
        if (!m_finished[i] && m_actions[i]->getTarget()) m_actions[i]->stop();
    }
    ActionInterval::stop();
}

void Spawn::update(float t) {
    const float now = t * m_duration;
    for (size_t i = 0; i < m_actions.size(); ++i) {
        if (m_finished[i]) continue;
        FiniteTimeAction* a = m_actions[i];
        const float d = a->getDuration();
        // In a 4 second spawn, t = 0.5 is 2 seconds: a 2 second child reaches 1, a 4 second child
        // 0.5. Zero-length children get 1 on the first update.
        const float local = d > 0 ? std::min(1.0f, now / d) : 1.0f;
        a->update(local);
        if (local >= 1.0f) {
            m_finished[i] = true;
            a->stop();
        }
    }
}

}  // namespace engine
