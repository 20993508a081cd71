// Call-function actions that pass the acting node.
#include "engine/actions/CallFuncN.h"

#include "engine/base/ScriptSupport.h"

namespace engine {

// The target goes into the inherited m_selectorTarget, so the retain here is balanced by the base
// destructor's release. The base m_callFunc stays null.
CallFuncN* CallFuncN::create(Ref* target, SEL_CallFuncN selector) {
    CallFuncN* action = new CallFuncN();
    if (target) target->retain();
    action->m_selectorTarget = target;
    action->m_callFuncN = selector;
    action->autorelease();
    return action;
}

CallFuncN* CallFuncN::create(int scriptHandler) {
    CallFuncN* action = new CallFuncN();
    action->m_scriptHandler = scriptHandler;
    action->autorelease();
    return action;
}

// Replaces the base version without calling it, so the handler branch is repeated here. m_target
// is the node bound by startWithTarget() and is null after stop().
void CallFuncN::execute() {
    Ref* target = m_selectorTarget;
    const SEL_CallFuncN selector = m_callFuncN;
    if (target && selector) (target->*selector)(m_target);
    if (m_scriptHandler) {
        if (ScriptEngineProtocol* engine = ScriptEngineManager::instance().getScriptEngine()) {
            engine->executeCallFuncActionEvent(m_scriptHandler, m_target);
        }
    }
}

}  // namespace engine
