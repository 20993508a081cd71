// Named property tweens delivered to an ActionTweenDelegate target.
#include "engine/actions/ActionTween.h"

#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace engine {

// Builds a tween that, on start, looks for the delegate interface on its node and then hands it
// the interpolated value with the key on each update.
ActionTween* ActionTween::create(float duration, const char* key, float from, float to) {
    if (!key) {
        ENGINE_LOGE("actions", "create: null key refused");
        return nullptr;
    }
    ActionTween* action = new ActionTween();
    action->initWithDuration(duration);
    action->m_key = key;
    action->m_from = from;
    action->m_to = to;
    action->autorelease();
    return action;
}

void ActionTween::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // A failed cast leaves this null, so the mismatch is logged here and updates send nothing.
    m_delegate = dynamic_cast<ActionTweenDelegate*>(target);
    if (!m_delegate) {
        ENGINE_LOGW("actions", "node (tag %d) takes no tween for \"%s\"", target ? target->getTag() : -1,
                    m_key.c_str());
    }
}

void ActionTween::update(float t) {
    // From 10 to 20, progress 0.25 delivers 12.5.
    if (m_delegate && m_target) m_delegate->updateTweenAction(m_from + (m_to - m_from) * t, m_key.c_str());
}

}  // namespace engine
