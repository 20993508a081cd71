// Touch positions; scene positions go through the director's view conversion.
#include "engine/input/Touch.h"

#include "engine/platform/Director.h"

namespace engine {

// Stores the start, previous and current view points and converts them only when a scene position
// is asked for. After a first call with (10, 20) all three are equal; a second with (13, 20)
// leaves (10, 20) as previous.
void Touch::setTouchInfo(int id, float viewX, float viewY) {
    m_id = id;
    m_previousPoint = m_point;
    m_point = Point(viewX, viewY);
    if (!m_started) {
        m_started = true;
        m_startPoint = m_point;
        m_previousPoint = m_point;
    }
}

Point Touch::getLocation() const {
    return Director::instance().convertToGL(m_point);
}

Point Touch::getPreviousLocation() const {
    return Director::instance().convertToGL(m_previousPoint);
}

Point Touch::getStartLocation() const {
    return Director::instance().convertToGL(m_startPoint);
}

Point Touch::getDelta() const {
    return getLocation() - getPreviousLocation();
}

}  // namespace engine
