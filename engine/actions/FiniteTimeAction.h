// An action with a known duration (seconds): instant actions (0) and interval actions.
#pragma once

#include <cstdarg>
#include <vector>

#include "engine/actions/Action.h"

namespace engine {

class FiniteTimeAction : public Action {
public:
    float getDuration() const { return m_duration; }
    void setDuration(float duration) { m_duration = duration; }

protected:
    FiniteTimeAction() = default;

    // For the list-taking creators (sequences, spawns): the actions of a null-terminated argument
    // list, in order; and whether a list can be used (not empty, no null; one log line if not).
    static std::vector<FiniteTimeAction*> collectActions(FiniteTimeAction* first, va_list rest);
    static bool isUsableList(const std::vector<FiniteTimeAction*>& actions);

    float m_duration = 0.0f;
};

}  // namespace engine
