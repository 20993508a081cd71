// Sequences: two actions split the progress at the first one's share of the duration.
#include "engine/actions/Sequence.h"

#include <cstdarg>

#include "engine/actions/DelayTime.h"
#include "engine/base/Log.h"

namespace engine {
namespace {
// Chains two actions by mapping the sequence's progress onto whichever one is due. Creation fixes
// the split point, starting resets the bookkeeping without starting a child, and update starts,
// finishes and stops children as progress crosses the split. Longer lists become left-nested
// pairs, with the sequence built so far as the first action of the next.
const char* const kTag = "actions";
}

Sequence* Sequence::createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second) {
    if (!first || !second) {
        ENGINE_LOGE(kTag, "createWithTwoActions: null action refused");
        return nullptr;
    }
    Sequence* seq = new Sequence();
    seq->initWithTwoActions(first, second);
    seq->autorelease();
    return seq;
}

Sequence* Sequence::create(FiniteTimeAction* first, ...) {
    va_list args;
    va_start(args, first);
    std::vector<FiniteTimeAction*> actions = collectActions(first, args);
    va_end(args);
    return create(actions);
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    if (!isUsableList(actions)) return nullptr;
    if (actions.size() == 1) return createWithTwoActions(actions[0], DelayTime::create(0));
    FiniteTimeAction* acc = actions[0];
    for (size_t i = 1; i < actions.size(); ++i) acc = createWithTwoActions(acc, actions[i]);
    return static_cast<Sequence*>(acc);
}

bool Sequence::initWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second) {
    const float total = first->getDuration() + second->getDuration();
    initWithDuration(total);
    first->retain();
    second->retain();
    m_actions[0] = first;
    m_actions[1] = second;
    // Durations 1 and 3 give a split of 0.25. A total of 0 gives 0, so the first update takes the
    // second branch, which still runs the first action to its end.
    m_split = total > 0 ? first->getDuration() / total : 0.0f;
    return true;
}

Sequence::~Sequence() {
    if (m_actions[0]) m_actions[0]->release();
    if (m_actions[1]) m_actions[1]->release();
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_last = -1;
    m_lastApplied = false;
}

void Sequence::stop() {
    if (m_last != -1 && m_actions[m_last]->getTarget()) m_actions[m_last]->stop();
    ActionInterval::stop();
}

void Sequence::update(float t) {
    if (!m_target) return;
    int found;
    float localT;
    if (t < m_split) {
        found = 0;
        localT = m_split > 0 ? t / m_split : 1.0f;
    } else {
        found = 1;
        // With a split of 0.25, t = 0.5 becomes 0.25 / 0.75, about a third of the second action. A
        // split of 1 leaves it no length, so it gets 1 instead of a division by zero.
        localT = m_split >= 1.0f ? 1.0f : (t - m_split) / (1.0f - m_split);
    }
    if (found == 1 && m_last != 1) {
        // Finish the first action (start it first if a large step jumped over it).
        if (m_last == -1) m_actions[0]->startWithTarget(m_target);
        m_actions[0]->update(1.0f);
        if (m_actions[0]->getTarget()) m_actions[0]->stop();
        // The first action may have stopped this sequence (a call-function removing the node).
        if (!m_target) return;
    }
    FiniteTimeAction* current = m_actions[found];
    if (found == m_last) {
        // An instant action happens once.
        if (m_lastApplied && current->getDuration() <= 0) return;
    } else {
        current->startWithTarget(m_target);
    }
    // Recorded before the update, so that a stop() triggered from inside the child finds this
    // child and stops it.
    m_last = found;
    current->update(localT);
    m_lastApplied = true;
}

}  // namespace engine
