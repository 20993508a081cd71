// One finger on the screen. The host hands view coordinates (frame pixels, y down, origin top-left);
// the scene-space accessors convert them through the director (design points, y up).
#pragma once

#include "engine/base/Ref.h"
#include "engine/math/Point.h"

namespace engine {

class Touch : public Ref {
public:
    Touch() = default;

    // The id the host gave this finger (stable for the gesture).
    int getId() const { return m_id; }
    // Records a new view position. The first call also sets the start and previous positions;
    // later calls move the current position into the previous one.
    void setTouchInfo(int id, float viewX, float viewY);

    // View positions, frame pixels.
    Point getLocationInView() const { return m_point; }
    Point getPreviousLocationInView() const { return m_previousPoint; }
    Point getStartLocationInView() const { return m_startPoint; }

    // Scene positions (design points, y up) and the movement since the previous position.
    Point getLocation() const;
    Point getPreviousLocation() const;
    Point getStartLocation() const;
    Point getDelta() const;

private:
    int m_id = 0;
    bool m_started = false;
    Point m_point;
    Point m_previousPoint;
    Point m_startPoint;
};

}  // namespace engine
