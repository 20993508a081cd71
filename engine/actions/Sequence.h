// Runs actions one after the other. A sequence of two splits its progress at the first action's
// share of the total duration; longer lists nest sequences of two. Instant actions in the list run
// exactly once, when their turn comes (also when a large step jumps past them).
#pragma once

#include <vector>

#include "engine/actions/ActionInterval.h"

namespace engine {

class Sequence : public ActionInterval {
public:
    // Null-terminated list: Sequence::create(a, b, c, nullptr). Null when the list is empty.
    static Sequence* create(FiniteTimeAction* first, ...);
    // Null (and a log line) for an empty list or a null entry; one action is padded with nothing.
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    // Null when either is null.
    static Sequence* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);
    ~Sequence() override;

    // The first (0) or second (1) of the two actions; null for any other index.
    FiniteTimeAction* getAction(int index) const {
        return index == 0 || index == 1 ? m_actions[index] : nullptr;
    }

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    Sequence() = default;
    bool initWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);

    FiniteTimeAction* m_actions[2] = {nullptr, nullptr};  // retained
    float m_split = 0.0f;
    int m_last = -1;  // index of the action last updated; -1 before any
    bool m_lastApplied = false;
};

}  // namespace engine
