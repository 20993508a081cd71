// Moves the node by a delta over a duration. Moves stack: another action (or code) moving the
// node at the same time adds to this one instead of being overwritten.
#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/math/Point.h"

namespace engine {

class MoveBy : public ActionInterval {
public:
    // Autoreleased; seconds, points.
    static MoveBy* create(float duration, const Point& delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    MoveBy() = default;
    bool initWithDuration(float duration, const Point& delta);

    Point m_delta;
    Point m_start;
    Point m_previous;
};

}  // namespace engine
