// What receives touches from the touch dispatcher. Targeted delegates get one touch at a time
// (touchBegan returns true to claim it and then get its moves, end or cancel); standard delegates
// get the set of touches of each phase. A registered delegate must also be a Ref (it is retained
// while registered).
#pragma once

#include <vector>

namespace engine {

class Touch;
class Event;

class TouchDelegate {
public:
    virtual ~TouchDelegate() {}

    // Targeted: return true to claim the touch.
    virtual bool touchBegan(Touch* touch, Event* event) { return false; }
    virtual void touchMoved(Touch* touch, Event* event) {}
    virtual void touchEnded(Touch* touch, Event* event) {}
    virtual void touchCancelled(Touch* touch, Event* event) {}

    // Standard: the touches of one phase that no swallowing targeted delegate claimed.
    virtual void touchesBegan(const std::vector<Touch*>& touches, Event* event) {}
    virtual void touchesMoved(const std::vector<Touch*>& touches, Event* event) {}
    virtual void touchesEnded(const std::vector<Touch*>& touches, Event* event) {}
    virtual void touchesCancelled(const std::vector<Touch*>& touches, Event* event) {}
};

}  // namespace engine
