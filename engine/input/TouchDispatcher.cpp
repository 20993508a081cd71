// Touch dispatch. While a dispatch runs the handler lists do not move (walk-safe lists):
// registrations made meanwhile are placed, priority changes sorted in and removed handlers
// erased when the outermost dispatch ends; a removed delegate is marked at once so it gets
// nothing more.
#include "engine/input/TouchDispatcher.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDelegate.h"

namespace engine {
namespace {
// Runs each touch through the targeted handlers, then gives whatever was not swallowed to the
// standard handlers as one set. Both lists are sorted by servedBefore and share one sequence
// counter. Every dispatch and removal opens a Walk on both lists, and handlers are marked rather
// than erased while one is open, so a callback may register, remove or dispatch again. Priority
// changes wait in m_priorityChanges until the depth counter is back at zero, because sorting would
// shift the indices the loops use.
const char* const kTag = "input";
}

// Handlers with (priority, sequence) of (0, 3), (0, 7) and (-1, 1) are served as (-1, 1), (0, 7),
// (0, 3). Sequences come from one growing counter, so two handlers do not tie.
bool TouchDispatcher::servedBefore(const TouchHandler& a, const TouchHandler& b) {
    if (a.getPriority() != b.getPriority()) return a.getPriority() < b.getPriority();
    return a.getSequence() > b.getSequence();
}

TouchDispatcher::TouchDispatcher() : m_targeted(&servedBefore), m_standard(&servedBefore) {}

TouchDispatcher::~TouchDispatcher() {
    removeAllDelegates();
}

// The first match is enough: both add methods refuse a delegate that is live in either list, so it
// has at most one live handler. One already marked removed does not count, so a delegate can be
// removed and registered again within the same dispatch.
TouchHandler* TouchDispatcher::findLive(TouchDelegate* delegate) const {
    auto same = [delegate](const TouchHandler& h) { return h.getDelegate() == delegate; };
    if (TouchHandler* h = m_targeted.findLive(same)) return h;
    return m_standard.findLive(same);
}

void TouchDispatcher::add(std::unique_ptr<TouchHandler> handler) {
    (handler->isTargeted() ? m_targeted : m_standard).insert(std::move(handler));
}

void TouchDispatcher::addStandardDelegate(TouchDelegate* delegate, int priority) {
    if (!delegate) return;
    // Looks in both lists, so a targeted delegate cannot also become a standard one. The existing
    // registration keeps its priority and its kind.
    if (findLive(delegate)) {
        ENGINE_LOGW(kTag, "addStandardDelegate: delegate already registered");
        return;
    }
    add(std::make_unique<StandardTouchHandler>(delegate, priority, m_nextSequence++));
}

void TouchDispatcher::addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallowsTouches) {
    if (!delegate) return;
    if (findLive(delegate)) {
        ENGINE_LOGW(kTag, "addTargetedDelegate: delegate already registered");
        return;
    }
    add(std::make_unique<TargetedTouchHandler>(delegate, priority, m_nextSequence++, swallowsTouches));
}

void TouchDispatcher::removeDelegate(TouchDelegate* delegate) {
    if (!delegate) return;
    // Releasing a delegate may destroy it, and its destructor may come back here: the handlers
    // are erased (and release) once both lists are marked.
    WalkSafeList<TouchHandler>::Walk targeted(m_targeted);
    // Killing a handler makes findLive pass over it, which is what ends the loop below. When
    // called from inside a dispatch, that dispatch's own walks are still open, so the handler
    // object outlives this method and the dispatch loop can go on reading it.
    WalkSafeList<TouchHandler>::Walk standard(m_standard);
    while (TouchHandler* h = findLive(delegate)) (h->isTargeted() ? m_targeted : m_standard).kill(h);
}

// Marks everything in both lists before any delegate is released, for the same reason as
// removeDelegate. No touchCancelled is sent for touches that were still claimed.
void TouchDispatcher::removeAllDelegates() {
    WalkSafeList<TouchHandler>::Walk targeted(m_targeted);
    WalkSafeList<TouchHandler>::Walk standard(m_standard);
    m_targeted.killAll();
    m_standard.killAll();
}

void TouchDispatcher::setPriority(int priority, TouchDelegate* delegate) {
    if (!delegate) return;
    if (isDispatching()) {
        // The stored pointer is only compared with registered delegates later, not called through,
        // so a change for a delegate removed in the meantime finds no handler and does nothing.
        m_priorityChanges.emplace_back(delegate, priority);
        return;
    }
    applyPriority(delegate, priority);
}

void TouchDispatcher::applyPriority(TouchDelegate* delegate, int priority) {
    TouchHandler* h = findLive(delegate);
    // An unchanged priority needs no sorting. A real change keeps the sequence number, so among
    // equal priorities the handler still ranks by when it was registered, not by when it was
    // moved.
    if (!h || h->getPriority() == priority) return;
    h->setPriority(priority);
    (h->isTargeted() ? m_targeted : m_standard).reorder();
}

// Walks the lists themselves, while findLive also sees registrations still waiting to be placed.
// The list owns the returned handler, so the pointer must not be kept past the delegate's removal.
TouchHandler* TouchDispatcher::findHandler(TouchDelegate* delegate) {
    for (const auto* list : {&m_targeted, &m_standard}) {
        for (const auto& h : *list) {
            if (h->getDelegate() == delegate && !h->isRemoved()) return h.get();
        }
    }
    return nullptr;
}

void TouchDispatcher::touchesBegan(const std::vector<Touch*>& touches, Event* event) {
    dispatch(TouchPhase::Began, touches, event);
}

void TouchDispatcher::touchesMoved(const std::vector<Touch*>& touches, Event* event) {
    dispatch(TouchPhase::Moved, touches, event);
}

void TouchDispatcher::touchesEnded(const std::vector<Touch*>& touches, Event* event) {
    dispatch(TouchPhase::Ended, touches, event);
}

void TouchDispatcher::touchesCancelled(const std::vector<Touch*>& touches, Event* event) {
    dispatch(TouchPhase::Cancelled, touches, event);
}

void TouchDispatcher::dispatch(TouchPhase phase, const std::vector<Touch*>& touches, Event* event) {
    // Tested once on entry: a callback that turns dispatching off lets the current phase finish
    // and affects the next one.
    if (!m_dispatchEvents || touches.empty()) return;
    ++m_dispatchDepth;
    dispatchTouches(phase, touches, event);
    // A nested dispatch stops here and leaves the queue to the outermost one. By then
    // dispatchTouches has returned and its walks are closed, so the lists may be sorted.
    if (--m_dispatchDepth > 0) return;
    while (!m_priorityChanges.empty()) {
        std::vector<std::pair<TouchDelegate*, int>> changes;
        changes.swap(m_priorityChanges);
        for (const auto& change : changes) applyPriority(change.first, change.second);
    }
}

void TouchDispatcher::dispatchTouches(TouchPhase phase, const std::vector<Touch*>& touches, Event* event) {
    WalkSafeList<TouchHandler>::Walk targetedWalk(m_targeted);
    WalkSafeList<TouchHandler>::Walk standardWalk(m_standard);
    // A copy, since touches is being iterated and belongs to the caller. With touches A and B and
    // a swallowing delegate that claims A, this ends as {B}, and the standard delegates see B
    // alone.
    std::vector<Touch*> remaining(touches);

    // The lists do not move during a dispatch, so indices stay valid.
    for (Touch* touch : touches) {
        for (size_t i = 0; i < m_targeted.size(); ++i) {
            auto* handler = static_cast<TargetedTouchHandler*>(m_targeted[i]);
            // Checked at each step, because a callback for an earlier handler or touch may have
            // removed this delegate.
            if (handler->isRemoved()) continue;
            TouchDelegate* delegate = handler->getDelegate();
            bool claimed = false;
            if (phase == TouchPhase::Began) {
                claimed = delegate->touchBegan(touch, event);
                // A delegate may remove itself inside touchBegan; its claim is then not recorded,
                // but claimed stays true, so a swallowing handler still takes the touch out of the
                // set.
                if (claimed && !handler->isRemoved()) handler->claim(touch);
            } else if (handler->hasClaimed(touch)) {
                claimed = true;
                // Given up before the callback, so a nested dispatch started from it does not
                // deliver a second end or cancel for this touch.
                if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) handler->unclaim(touch);
                switch (phase) {
                    case TouchPhase::Moved:
                        delegate->touchMoved(touch, event);
                        break;
                    case TouchPhase::Ended:
                        delegate->touchEnded(touch, event);
                        break;
                    case TouchPhase::Cancelled:
                        delegate->touchCancelled(touch, event);
                        break;
                    case TouchPhase::Began:
                        break;
                }
            }
            // Without swallowing, the loop goes on and further targeted delegates may claim the
            // same touch; each claimant then gets its moves and its end.
            if (claimed && handler->isSwallowsTouches()) {
                remaining.erase(std::remove(remaining.begin(), remaining.end(), touch), remaining.end());
                break;
            }
        }
        // A finished touch is forgotten everywhere, also by delegates a swallower kept it from
        // (after a priority change): a later touch may reuse its address.
        if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
            for (auto& h : m_targeted) static_cast<TargetedTouchHandler*>(h.get())->unclaim(touch);
        }
    }

    // When every touch was swallowed, standard delegates are not called at all, rather than called
    // with an empty set.
    if (!remaining.empty()) {
        for (size_t i = 0; i < m_standard.size(); ++i) {
            TouchHandler* handler = m_standard[i];
            if (handler->isRemoved()) continue;
            TouchDelegate* delegate = handler->getDelegate();
            switch (phase) {
                case TouchPhase::Began:
                    delegate->touchesBegan(remaining, event);
                    break;
                case TouchPhase::Moved:
                    delegate->touchesMoved(remaining, event);
                    break;
                case TouchPhase::Ended:
                    delegate->touchesEnded(remaining, event);
                    break;
                case TouchPhase::Cancelled:
                    delegate->touchesCancelled(remaining, event);
                    break;
            }
        }
    }
}

}  // namespace engine
