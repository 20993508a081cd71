// An action spread over a duration. step() advances the elapsed time and calls update() with the
// progress elapsed / duration (clamped to [0, 1]). The first step after a start only applies
// progress 0: the action starts at the frame it is first stepped in, so an action of d seconds
// stepped every dt is done after d / dt further steps.
#pragma once

#include "engine/actions/FiniteTimeAction.h"

namespace engine {

class ActionInterval : public FiniteTimeAction {
public:
    // Seconds since the first step.
    float getElapsed() const { return m_elapsed; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;

protected:
    ActionInterval() = default;
    // Sets the duration (negative values become 0).
    bool initWithDuration(float duration);

    float m_elapsed = 0.0f;
    bool m_firstTick = true;
};

}  // namespace engine
