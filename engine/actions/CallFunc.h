// Calls a function once: a member function of a target object (retained by the action) or a
// script handler (owned by the action: it is removed from the script engine when the action dies),
// which is called with the node the action runs on.
#pragma once

#include "engine/actions/ActionInstant.h"
#include "engine/base/Selectors.h"

namespace engine {

class CallFunc : public ActionInstant {
public:
    // (target->*selector)(). Null target or selector: an action that calls nothing.
    static CallFunc* create(Ref* target, SEL_CallFunc selector);
    // engine->executeCallFuncActionEvent(handler, node).
    static CallFunc* create(int scriptHandler);
    ~CallFunc() override;

    void update(float t) override;
    int getScriptHandler() const { return m_scriptHandler; }

protected:
    CallFunc() = default;
    // Makes the call; subclasses pass the node along.
    virtual void execute();

    Ref* m_selectorTarget = nullptr;  // retained
    SEL_CallFunc m_callFunc = nullptr;
    int m_scriptHandler = 0;
};

}  // namespace engine
