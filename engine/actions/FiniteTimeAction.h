// An action with a known duration (seconds): instant actions (0) and interval actions.
#pragma once

#include "engine/actions/Action.h"

namespace engine {

class FiniteTimeAction : public Action {
public:
    float getDuration() const { return m_duration; }
    void setDuration(float duration) { m_duration = duration; }

protected:
    FiniteTimeAction() = default;

    float m_duration = 0.0f;
};

}  // namespace engine
