// Moves the node to a position over a duration (the delta is taken at start).
#pragma once

#include "engine/actions/MoveBy.h"

namespace engine {

class MoveTo : public MoveBy {
public:
    // Autoreleased; seconds, parent-space points.
    static MoveTo* create(float duration, const Point& position);
    void startWithTarget(Node* target) override;

private:
    MoveTo() = default;
    Point m_end;
};

}  // namespace engine
