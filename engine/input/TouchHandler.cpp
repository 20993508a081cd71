// Touch registrations: the delegate is retained (when it is a Ref) for as long as it is registered.
#include "engine/input/TouchHandler.h"

#include <algorithm>

#include "engine/base/Ref.h"
#include "engine/input/TouchDelegate.h"

namespace engine {

TouchHandler::TouchHandler(TouchDelegate* delegate, int priority, uint64_t sequence)
    : m_delegate(delegate),
      m_retained(dynamic_cast<Ref*>(delegate)),
      m_priority(priority),
      m_sequence(sequence) {
    if (m_retained) m_retained->retain();
}

TouchHandler::~TouchHandler() {
    if (m_retained) m_retained->release();
}

bool TargetedTouchHandler::hasClaimed(const Touch* touch) const {
    return std::find(m_claimed.begin(), m_claimed.end(), touch) != m_claimed.end();
}

void TargetedTouchHandler::claim(Touch* touch) {
    if (!hasClaimed(touch)) m_claimed.push_back(touch);
}

void TargetedTouchHandler::unclaim(const Touch* touch) {
    m_claimed.erase(std::remove(m_claimed.begin(), m_claimed.end(), touch), m_claimed.end());
}

}  // namespace engine
