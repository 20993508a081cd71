// Call-function actions: a member function of a retained target, or a script handler.
#include "engine/actions/CallFunc.h"

#include "engine/base/ScriptSupport.h"

namespace engine {

// An instant action's step() calls update(), which hands over to the virtual execute(), so a
// subclass can change the call and keep the timing. Each creator fills one route, member function
// or script handler, and returns an autoreleased action.
CallFunc* CallFunc::create(Ref* target, SEL_CallFunc selector) {
    CallFunc* action = new CallFunc();
    if (target) target->retain();
    action->m_selectorTarget = target;
    action->m_callFunc = selector;
    action->autorelease();
    return action;
}

CallFunc* CallFunc::create(int scriptHandler) {
    CallFunc* action = new CallFunc();
    action->m_scriptHandler = scriptHandler;
    action->autorelease();
    return action;
}

CallFunc::~CallFunc() {
    // Handler 0 means none, so there is nothing to remove from the script engine.
    if (m_scriptHandler) {
        if (ScriptEngineProtocol* engine = ScriptEngineManager::instance().getScriptEngine()) {
            engine->removeScriptHandler(m_scriptHandler);
        }
    }
    if (m_selectorTarget) m_selectorTarget->release();
}

// Ignores t: every update() makes the call again, so an outer action that drives it twice calls
// twice.
void CallFunc::update(float t) {
    execute();
}

void CallFunc::execute() {
    Ref* target = m_selectorTarget;
    const SEL_CallFunc selector = m_callFunc;
    if (target && selector) (target->*selector)();
    if (m_scriptHandler) {
        if (ScriptEngineProtocol* engine = ScriptEngineManager::instance().getScriptEngine()) {
            engine->executeCallFuncActionEvent(m_scriptHandler, m_target);
        }
    }
}

}  // namespace engine
