// Runs two or more actions at the same time; the shorter ones are padded to the longest duration.
#pragma once

#include <vector>

#include "engine/actions/ActionInterval.h"

namespace engine {

class Spawn : public ActionInterval {
public:
    // Null-terminated list. Null when empty.
    static Spawn* create(FiniteTimeAction* first, ...);
    // Null (and a log line) for an empty list or a null entry.
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    ~Spawn() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    Spawn() = default;

    std::vector<FiniteTimeAction*> m_actions;  // retained
    std::vector<bool> m_finished;
};

}  // namespace engine
