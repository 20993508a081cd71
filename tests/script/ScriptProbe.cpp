// The script tests' bound probe classes.
#include "script/ScriptProbe.h"

#include "engine/base/Assert.h"
#include "engine/script/LuaEngine.h"

// Defines the probe classes' live counters and autoreleasing factories, and the two ProbeNode
// calls with which tests fail a script assertion and re-enter Lua from bound code.
int ProbeNode::s_ranPastAssertion = 0;
int ProbeValue::s_live = 0;
int ProbeOwned::s_live = 0;

ProbeOwned* ProbeOwned::create() {
    auto* object = new ProbeOwned();
    object->autorelease();
    return object;
}

ProbeNode* ProbeNode::create() {
    auto* node = new ProbeNode();
    node->init();
    node->autorelease();
    return node;
}

int ProbeNode::checked(int value) {
    if (value < 0) {
        // True means the enclosing script call will fail, so stop here; false means it was just
        // logged, and the value passes through.
        if (engine::scriptAssert("ProbeNode::checked() - negative value", __FILE__, __func__, __LINE__))
            return -1;
        ++s_ranPastAssertion;
    }
    return value;
}

int ProbeNode::runHandler(int handler, int value) {
    engine::LuaEngine* lua = engine::LuaEngine::instance();
    lua->getStack()->pushInt(value);
    return lua->executeFunctionByHandler(handler, 1);
}
