// Runs an interval action again and again until stopped; time left over when a cycle ends goes
// into the next cycle.
#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

class RepeatForever : public ActionInterval {
public:
    // Null for a null action.
    static RepeatForever* create(ActionInterval* action);
    ~RepeatForever() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    ActionInterval* getInnerAction() const { return m_inner; }

private:
    RepeatForever() = default;

    ActionInterval* m_inner = nullptr;  // retained
};

}  // namespace engine
