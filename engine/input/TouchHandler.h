// A delegate's registration with the touch dispatcher: its priority and, for targeted delegates,
// whether it swallows the touches it claims and which touches it has claimed.
#pragma once

#include <cstdint>
#include <vector>

namespace engine {

class Ref;
class Touch;
class TouchDelegate;

class TouchHandler {
public:
    TouchHandler(TouchDelegate* delegate, int priority, uint64_t sequence);
    virtual ~TouchHandler();
    TouchHandler(const TouchHandler&) = delete;
    TouchHandler& operator=(const TouchHandler&) = delete;

    TouchDelegate* getDelegate() const { return m_delegate; }
    // Lower values are served earlier.
    int getPriority() const { return m_priority; }
    void setPriority(int priority) { m_priority = priority; }
    // Registration order (later registrations are served first among equal priorities).
    uint64_t getSequence() const { return m_sequence; }
    virtual bool isTargeted() const { return false; }
    // Set when the delegate was removed during a dispatch: it gets nothing more.
    bool isRemoved() const { return m_removed; }
    void markRemoved() { m_removed = true; }

private:
    TouchDelegate* m_delegate;
    Ref* m_retained;  // the delegate as a Ref, retained while registered (null if not a Ref)
    int m_priority;
    uint64_t m_sequence;
    bool m_removed = false;
};

// A standard (all touches at once) registration.
class StandardTouchHandler : public TouchHandler {
public:
    using TouchHandler::TouchHandler;
};

// A targeted (one touch at a time) registration.
class TargetedTouchHandler : public TouchHandler {
public:
    TargetedTouchHandler(TouchDelegate* delegate, int priority, uint64_t sequence, bool swallowsTouches)
        : TouchHandler(delegate, priority, sequence), m_swallowsTouches(swallowsTouches) {}
    bool isTargeted() const override { return true; }
    // A claimed touch is taken out of the set later delegates see.
    bool isSwallowsTouches() const { return m_swallowsTouches; }
    void setSwallowsTouches(bool swallows) { m_swallowsTouches = swallows; }

    bool hasClaimed(const Touch* touch) const;
    void claim(Touch* touch);
    void unclaim(const Touch* touch);
    const std::vector<Touch*>& getClaimedTouches() const { return m_claimed; }

private:
    bool m_swallowsTouches;
    std::vector<Touch*> m_claimed;  // weak: touches live for their gesture in the GL view
};

}  // namespace engine
