// Endless repetition of an interval action, carrying leftover time into the next cycle.
#include "engine/actions/RepeatForever.h"

#include "engine/base/Log.h"

namespace engine {

RepeatForever* RepeatForever::create(ActionInterval* action) {
    if (!action) {
        ENGINE_LOGE("actions", "create: null action refused");
        return nullptr;
    }
    RepeatForever* repeat = new RepeatForever();
    action->retain();
    repeat->m_inner = action;
    repeat->autorelease();
    return repeat;
}

RepeatForever::~RepeatForever() {
    if (m_inner) m_inner->release();
}

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_inner->startWithTarget(target);
}

void RepeatForever::stop() {
    if (m_inner->getTarget()) m_inner->stop();
    ActionInterval::stop();
}

void RepeatForever::step(float dt) {
    m_inner->step(dt);
    if (m_inner->isDone()) {
        const float leftover = m_inner->getElapsed() - m_inner->getDuration();
        m_inner->stop();
        m_inner->startWithTarget(m_target);
        // The restart's first tick applies progress 0; the leftover then advances the new cycle.
        m_inner->step(0.0f);
        if (leftover > 0) m_inner->step(leftover);
    }
}

}  // namespace engine
