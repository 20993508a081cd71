// Tweens a named property: over the duration the target (which implements ActionTweenDelegate)
// receives values going from `from` to `to` with the property's key.
#pragma once

#include <string>

#include "engine/actions/ActionInterval.h"

namespace engine {

class ActionTweenDelegate {
public:
    virtual ~ActionTweenDelegate() {}
    // Called with the current value of the property named `key`.
    virtual void updateTweenAction(float value, const char* key) = 0;
};

class ActionTween : public ActionInterval {
public:
    // Null for a null key.
    static ActionTween* create(float duration, const char* key, float from, float to);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    std::string m_key;
    float m_from = 0.0f;
    float m_to = 0.0f;
    ActionTweenDelegate* m_delegate = nullptr;
};

}  // namespace engine
