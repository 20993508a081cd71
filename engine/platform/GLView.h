// The GL view stand-in: the frame (the drawable, in pixels), the design resolution that the game is
// laid out in and the policy that maps one onto the other, and the entry points through which the
// host hands touches in view coordinates (frame pixels, y down, origin top-left). One shared
// instance. Main thread only.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/math/Point.h"
#include "engine/math/Rect.h"
#include "engine/math/Size.h"

namespace engine {

class Touch;

enum class ResolutionPolicy {
    // Design space stretched over the whole frame (x and y scaled independently).
    ExactFit,
    // Whole design space visible, uniform scale, letterboxed.
    ShowAll,
    // Frame filled, uniform scale, parts of the design space cut off.
    NoBorder,
};

class GLView {
public:
    static GLView* shared();

    // Frame size in pixels; the design mapping is recomputed.
    void setFrameSize(float width, float height);
    const Size& getFrameSize() const { return m_frameSize; }
    // Design resolution in points and the policy. Non-positive sizes are refused with a log line.
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    // The design size; the frame size when none was set.
    const Size& getDesignResolutionSize() const;
    ResolutionPolicy getResolutionPolicy() const { return m_policy; }
    // The part of design space that is on screen, and its lower-left corner in design space.
    Size getVisibleSize() const;
    Point getVisibleOrigin() const;
    // Design point -> frame pixel factors, and where design (0,0) lands in the frame (pixels from the
    // frame's lower-left corner).
    float getScaleX() const { return m_scaleX; }
    float getScaleY() const { return m_scaleY; }
    // Where the design rectangle lands in the frame, pixels, origin at the frame's lower-left.
    const Rect& getViewPortRect() const { return m_viewPort; }

    // View pixel (y down) -> design point (y up), and back.
    Point viewToDesign(const Point& view) const;
    Point designToView(const Point& design) const;

    void setViewName(const char* name) { m_viewName = name ? name : ""; }
    const char* getViewName() const { return m_viewName.c_str(); }
    // True once a frame size is set.
    bool isOpenGLReady() const { return m_frameSize.width > 0 && m_frameSize.height > 0; }

    // Touches from the host: `num` fingers with their ids and view positions. Begin starts a touch
    // per new id (an id already down is ignored), move/end/cancel use the touches already down
    // (unknown ids are ignored); the touches go to the director's touch dispatcher.
    void handleTouchesBegin(int num, const int ids[], const float xs[], const float ys[]);
    void handleTouchesMove(int num, const int ids[], const float xs[], const float ys[]);
    void handleTouchesEnd(int num, const int ids[], const float xs[], const float ys[]);
    void handleTouchesCancel(int num, const int ids[], const float xs[], const float ys[]);
    // Touches currently down.
    size_t activeTouchCount() const { return m_touches.size(); }
    // Forgets every touch in progress without telling anyone (director reset).
    void resetTouches();

private:
    void updateDesignMapping();
    void finishTouches(int num, const int ids[], const float xs[], const float ys[], bool cancelled);

    Size m_frameSize;
    Size m_designSize;
    ResolutionPolicy m_policy = ResolutionPolicy::ExactFit;
    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
    Rect m_viewPort;
    std::string m_viewName;
    std::map<int, Touch*> m_touches;  // retained while down
};

}  // namespace engine
