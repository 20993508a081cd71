// Runs an action a number of times in a row (restarting it from the node's state each time).
#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

class Repeat : public ActionInterval {
public:
    // Null for a null action. times 0: done at once without running the action.
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    ~Repeat() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    bool isDone() const override;
    FiniteTimeAction* getInnerAction() const { return m_inner; }

private:
    Repeat() = default;

    FiniteTimeAction* m_inner = nullptr;  // retained
    unsigned m_times = 0;
    unsigned m_cycle = 0;     // cycles completed
    bool m_finished = false;  // every cycle done
};

}  // namespace engine
