// An action that happens at once: its first step applies it (update(1)) and it is done.
#pragma once

#include "engine/actions/FiniteTimeAction.h"

namespace engine {

class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return m_done; }

protected:
    ActionInstant() = default;

    bool m_done = false;
};

}  // namespace engine
