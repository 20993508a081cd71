// Hands the touches of each phase to the registered delegates. Targeted delegates come first, in
// priority order (lower value first; among equal priorities the later registration first): each may
// claim a touch on its began and then gets that touch's moves and its end or cancel; a swallowing
// delegate takes its claimed touches out of the set later delegates see. Standard delegates then
// get the touches left, in priority order. Registrations and priority changes made during a
// dispatch take effect when the outermost dispatch ends; a delegate removed during a dispatch gets
// nothing more in it. Owned by the director. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/base/WalkSafeList.h"
#include "engine/input/TouchHandler.h"

namespace engine {

class Event;
class Touch;
class TouchDelegate;

enum class TouchPhase { Began, Moved, Ended, Cancelled };

class TouchDispatcher {
public:
    TouchDispatcher();
    ~TouchDispatcher();
    TouchDispatcher(const TouchDispatcher&) = delete;
    TouchDispatcher& operator=(const TouchDispatcher&) = delete;

    // Registers a delegate (it must not be registered already: then a log line and nothing).
    void addStandardDelegate(TouchDelegate* delegate, int priority);
    void addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallowsTouches);
    // Unregisters and releases the delegate; unknown delegates are ignored.
    void removeDelegate(TouchDelegate* delegate);
    void removeAllDelegates();
    // Moves the delegate to a new priority (kept in its registration kind).
    void setPriority(int priority, TouchDelegate* delegate);
    // The delegate's registration (applied registrations only), or null.
    TouchHandler* findHandler(TouchDelegate* delegate);

    // When false, incoming touches are dropped.
    void setDispatchEvents(bool dispatch) { m_dispatchEvents = dispatch; }
    bool isDispatchEvents() const { return m_dispatchEvents; }

    // Entry points for the GL view: the touches of one phase.
    void touchesBegan(const std::vector<Touch*>& touches, Event* event);
    void touchesMoved(const std::vector<Touch*>& touches, Event* event);
    void touchesEnded(const std::vector<Touch*>& touches, Event* event);
    void touchesCancelled(const std::vector<Touch*>& touches, Event* event);
    void dispatch(TouchPhase phase, const std::vector<Touch*>& touches, Event* event);

    bool isDispatching() const { return m_dispatchDepth > 0; }
    size_t targetedCount() const { return m_targeted.size(); }
    size_t standardCount() const { return m_standard.size(); }

private:
    void add(std::unique_ptr<TouchHandler> handler);
    // Lower priorities first; among equal ones the later registration first.
    static bool servedBefore(const TouchHandler& a, const TouchHandler& b);
    // The delegate's live registration, also one made during the dispatch in progress.
    TouchHandler* findLive(TouchDelegate* delegate) const;
    void applyPriority(TouchDelegate* delegate, int priority);
    void dispatchTouches(TouchPhase phase, const std::vector<Touch*>& touches, Event* event);

    WalkSafeList<TouchHandler> m_targeted;
    WalkSafeList<TouchHandler> m_standard;
    // Priority changes asked for during a dispatch, applied in order when it ends.
    std::vector<std::pair<TouchDelegate*, int>> m_priorityChanges;
    uint64_t m_nextSequence = 1;
    int m_dispatchDepth = 0;
    bool m_dispatchEvents = true;
};

}  // namespace engine
