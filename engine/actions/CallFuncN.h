// Calls a member function with the node the action runs on.
#pragma once

#include "engine/actions/CallFunc.h"

namespace engine {

class CallFuncN : public CallFunc {
public:
    // (target->*selector)(node). Null target or selector: an action that calls nothing.
    static CallFuncN* create(Ref* target, SEL_CallFuncN selector);
    // engine->executeCallFuncActionEvent(handler, node) (handler owned by the action).
    static CallFuncN* create(int scriptHandler);

protected:
    void execute() override;

private:
    CallFuncN() = default;
    SEL_CallFuncN m_callFuncN = nullptr;
};

}  // namespace engine
