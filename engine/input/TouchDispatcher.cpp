// Touch dispatch. While a dispatch runs the handler lists do not change: registrations, removals
// and priority changes are queued and applied in order when the outermost dispatch ends; a removed
// delegate is marked at once so it gets nothing more.
#include "engine/input/TouchDispatcher.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDelegate.h"

namespace engine {
namespace {
const char* const kTag = "TouchDispatcher";
}

struct TouchDispatcher::PendingChange {
    enum Kind { Add, Remove, RemoveAll, Priority } kind;
    std::unique_ptr<TouchHandler> handler;  // Add
    TouchDelegate* delegate = nullptr;      // Remove, Priority
    int priority = 0;                       // Priority
};

TouchDispatcher::TouchDispatcher() = default;

TouchDispatcher::~TouchDispatcher() {
    m_dispatchDepth = 0;
    m_pending.clear();
    applyRemoveAll();
}

void TouchDispatcher::sortHandlers(std::vector<std::unique_ptr<TouchHandler>>& list) {
    std::stable_sort(list.begin(), list.end(),
                     [](const std::unique_ptr<TouchHandler>& a, const std::unique_ptr<TouchHandler>& b) {
                         if (a->getPriority() != b->getPriority()) return a->getPriority() < b->getPriority();
                         return a->getSequence() > b->getSequence();
                     });
}

bool TouchDispatcher::isRegisteredOrPending(TouchDelegate* delegate) const {
    // The pending queue is replayed in order, so the last change for the delegate decides.
    bool registered = false;
    for (const auto* list : {&m_targeted, &m_standard}) {
        for (const auto& h : *list) {
            if (h->getDelegate() == delegate && !h->isRemoved()) registered = true;
        }
    }
    for (const auto& change : m_pending) {
        if (change->kind == PendingChange::Add && change->handler->getDelegate() == delegate)
            registered = true;
        if (change->kind == PendingChange::Remove && change->delegate == delegate) registered = false;
        if (change->kind == PendingChange::RemoveAll) registered = false;
    }
    return registered;
}

void TouchDispatcher::addStandardDelegate(TouchDelegate* delegate, int priority) {
    if (!delegate) return;
    if (isRegisteredOrPending(delegate)) {
        ENGINE_LOGW(kTag, "addStandardDelegate: delegate already registered");
        return;
    }
    auto handler = std::make_unique<StandardTouchHandler>(delegate, priority, m_nextSequence++);
    if (m_dispatchDepth > 0) {
        auto change = std::make_unique<PendingChange>();
        change->kind = PendingChange::Add;
        change->handler = std::move(handler);
        m_pending.push_back(std::move(change));
        return;
    }
    applyAdd(std::move(handler));
}

void TouchDispatcher::addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallowsTouches) {
    if (!delegate) return;
    if (isRegisteredOrPending(delegate)) {
        ENGINE_LOGW(kTag, "addTargetedDelegate: delegate already registered");
        return;
    }
    auto handler =
        std::make_unique<TargetedTouchHandler>(delegate, priority, m_nextSequence++, swallowsTouches);
    if (m_dispatchDepth > 0) {
        auto change = std::make_unique<PendingChange>();
        change->kind = PendingChange::Add;
        change->handler = std::move(handler);
        m_pending.push_back(std::move(change));
        return;
    }
    applyAdd(std::move(handler));
}

void TouchDispatcher::removeDelegate(TouchDelegate* delegate) {
    if (!delegate) return;
    if (m_dispatchDepth > 0) {
        for (auto* list : {&m_targeted, &m_standard}) {
            for (auto& h : *list) {
                if (h->getDelegate() == delegate) h->markRemoved();
            }
        }
        auto change = std::make_unique<PendingChange>();
        change->kind = PendingChange::Remove;
        change->delegate = delegate;
        m_pending.push_back(std::move(change));
        return;
    }
    applyRemove(delegate);
}

void TouchDispatcher::removeAllDelegates() {
    if (m_dispatchDepth > 0) {
        for (auto* list : {&m_targeted, &m_standard}) {
            for (auto& h : *list) h->markRemoved();
        }
        auto change = std::make_unique<PendingChange>();
        change->kind = PendingChange::RemoveAll;
        m_pending.push_back(std::move(change));
        return;
    }
    applyRemoveAll();
}

void TouchDispatcher::setPriority(int priority, TouchDelegate* delegate) {
    if (!delegate) return;
    if (m_dispatchDepth > 0) {
        auto change = std::make_unique<PendingChange>();
        change->kind = PendingChange::Priority;
        change->delegate = delegate;
        change->priority = priority;
        m_pending.push_back(std::move(change));
        return;
    }
    applyPriority(delegate, priority);
}

TouchHandler* TouchDispatcher::findHandler(TouchDelegate* delegate) {
    for (auto* list : {&m_targeted, &m_standard}) {
        for (auto& h : *list) {
            if (h->getDelegate() == delegate && !h->isRemoved()) return h.get();
        }
    }
    return nullptr;
}

void TouchDispatcher::applyAdd(std::unique_ptr<TouchHandler> handler) {
    auto& list = handler->isTargeted() ? m_targeted : m_standard;
    list.push_back(std::move(handler));
    sortHandlers(list);
}

void TouchDispatcher::applyRemove(TouchDelegate* delegate) {
    // Move the handlers out before destroying them: releasing a delegate may destroy it, and its
    // destructor may come back here.
    std::vector<std::unique_ptr<TouchHandler>> dropped;
    for (auto* list : {&m_targeted, &m_standard}) {
        for (auto it = list->begin(); it != list->end();) {
            if ((*it)->getDelegate() == delegate) {
                dropped.push_back(std::move(*it));
                it = list->erase(it);
            } else {
                ++it;
            }
        }
    }
}

void TouchDispatcher::applyRemoveAll() {
    std::vector<std::unique_ptr<TouchHandler>> dropped;
    for (auto* list : {&m_targeted, &m_standard}) {
        for (auto& h : *list) dropped.push_back(std::move(h));
        list->clear();
    }
}

void TouchDispatcher::applyPriority(TouchDelegate* delegate, int priority) {
    for (auto* list : {&m_targeted, &m_standard}) {
        for (auto& h : *list) {
            if (h->getDelegate() == delegate && h->getPriority() != priority) {
                h->setPriority(priority);
                sortHandlers(*list);
                return;
            }
        }
    }
}

void TouchDispatcher::applyPending() {
    while (!m_pending.empty()) {
        std::vector<std::unique_ptr<PendingChange>> changes;
        changes.swap(m_pending);
        for (auto& change : changes) {
            switch (change->kind) {
                case PendingChange::Add:
                    applyAdd(std::move(change->handler));
                    break;
                case PendingChange::Remove:
                    applyRemove(change->delegate);
                    break;
                case PendingChange::RemoveAll:
                    applyRemoveAll();
                    break;
                case PendingChange::Priority:
                    applyPriority(change->delegate, change->priority);
                    break;
            }
        }
    }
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
    if (!m_dispatchEvents || touches.empty()) return;
    ++m_dispatchDepth;
    std::vector<Touch*> remaining(touches);

    // The lists do not change size during a dispatch (changes are queued), so indices stay valid.
    for (Touch* touch : touches) {
        for (size_t i = 0; i < m_targeted.size(); ++i) {
            auto* handler = static_cast<TargetedTouchHandler*>(m_targeted[i].get());
            if (handler->isRemoved()) continue;
            TouchDelegate* delegate = handler->getDelegate();
            bool claimed = false;
            if (phase == TouchPhase::Began) {
                claimed = delegate->touchBegan(touch, event);
                if (claimed && !handler->isRemoved()) handler->claim(touch);
            } else if (handler->hasClaimed(touch)) {
                claimed = true;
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

    if (!remaining.empty()) {
        for (size_t i = 0; i < m_standard.size(); ++i) {
            TouchHandler* handler = m_standard[i].get();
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

    if (--m_dispatchDepth == 0) applyPending();
}

}  // namespace engine
