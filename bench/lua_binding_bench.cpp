// Cost of the generated script binding next to hand-written Lua C functions doing the same work,
// in the same interpreter state and through the same method lookup:
//  * a bound member function taking and returning an integer (CDataArchive:SeekTo) against a
//    lua_CFunction that reads the object and the integer and pushes the result;
//  * pushing a typed engine object (Node:getParent, tracked for safe lifetime) against a
//    lua_CFunction that pushes the same pointer with tolua++'s plain push;
//  * a call taking a string and returning one (TiXmlElement:Attribute) against a lua_CFunction
//    reading the element and the name and pushing the attribute's value.
// The checked peers make the same argument checks as the binding (types, no extra argument, a live
// self, text that is not nil, saturated numbers: the support header's macros apply to them too);
// the unchecked peers stay as a second line so that the checks' own cost shows.
// Each iteration runs one Lua loop of kCallsPerLoop calls; items/s is calls per second.
#include <benchmark/benchmark.h>

#include <lua.hpp>

#include "GameClient/binding/ClientBinding.h"
#include "GameClient/net/CDataArchive.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/scene/Node.h"
#include "engine/script/LuaEngine.h"
#include "engine/script/ToluaSupport.h"
#include "tinyxml.h"
#include "tolua++.h"

namespace {

constexpr int kCallsPerLoop = 1000;

int seekToByHand(lua_State* L) {
    auto* archive = static_cast<CDataArchive*>(tolua_tousertype(L, 1, nullptr));
    if (!archive) return luaL_error(L, "seekToByHand: no archive");
    lua_pushinteger(L, archive->SeekTo(static_cast<int>(lua_tointeger(L, 2))));
    return 1;
}

int seekToChecked(lua_State* L) {
    tolua_Error err;
    if (!tolua_isusertype(L, 1, "CDataArchive", 0, &err) || !tolua_isnumber(L, 2, 0, &err) ||
        !tolua_isnoobj(L, 3, &err)) {
        tolua_error(L, "#ferror in function 'seekToChecked'.", &err);
        return 0;
    }
    auto* archive = static_cast<CDataArchive*>(tolua_tousertype(L, 1, nullptr));
    if (!archive) return luaL_error(L, "invalid 'self' in function 'seekToChecked'");
    lua_pushinteger(L, archive->SeekTo(static_cast<int>(tolua_tonumber(L, 2, 0))));
    return 1;
}

int getParentChecked(lua_State* L) {
    tolua_Error err;
    if (!tolua_isusertype(L, 1, "Node", 0, &err) || !tolua_isnoobj(L, 2, &err)) {
        tolua_error(L, "#ferror in function 'getParentChecked'.", &err);
        return 0;
    }
    auto* node = static_cast<engine::Node*>(tolua_tousertype(L, 1, nullptr));
    if (!node) return luaL_error(L, "invalid 'self' in function 'getParentChecked'");
    tolua_pushusertype(L, node->getParent(), "Node");
    return 1;
}

int getParentByHand(lua_State* L) {
    auto* node = static_cast<engine::Node*>(tolua_tousertype(L, 1, nullptr));
    if (!node) return luaL_error(L, "getParentByHand: no node");
    tolua_pushusertype(L, node->getParent(), "Node");
    return 1;
}

int attributeChecked(lua_State* L) {
    tolua_Error err;
    if (!tolua_isusertype(L, 1, "TiXmlElement", 0, &err) || !tolua_isstring(L, 2, 0, &err) ||
        !tolua_isnoobj(L, 3, &err)) {
        tolua_error(L, "#ferror in function 'attributeChecked'.", &err);
        return 0;
    }
    auto* element = static_cast<TiXmlElement*>(tolua_tousertype(L, 1, nullptr));
    if (!element) return luaL_error(L, "invalid 'self' in function 'attributeChecked'");
    tolua_pushstring(L, element->Attribute(tolua_tostring(L, 2, nullptr)));
    return 1;
}

int attributeByHand(lua_State* L) {
    auto* element = static_cast<TiXmlElement*>(tolua_tousertype(L, 1, nullptr));
    if (!element) return luaL_error(L, "attributeByHand: no element");
    lua_pushstring(L, element->Attribute(lua_tostring(L, 2)));
    return 1;
}

// One interpreter with the engine's and the client's bindings and both kinds of function.
struct BenchState {
    BenchState() {
        registerClientBinding();
        lua = engine::LuaEngine::instance();
        L = lua->getLuaState();
        parent = engine::Node::create();
        child = engine::Node::create();
        parent->retain();
        child->retain();
        parent->addChild(child);
        addMethod("CDataArchive", "seekToByHand", seekToByHand);
        addMethod("Node", "getParentByHand", getParentByHand);
        addMethod("CDataArchive", "seekToChecked", seekToChecked);
        addMethod("Node", "getParentChecked", getParentChecked);
        addMethod("TiXmlElement", "attributeChecked", attributeChecked);
        addMethod("TiXmlElement", "attributeByHand", attributeByHand);
        lua->pushObject(child, "Node");
        lua_setglobal(L, "child");
        lua->executeString("archive = CDataArchive(16)");
        lua->executeString("element = TiXmlElement('item') element:SetAttribute('id', 'a-name')");
        loop("archiveBound", "archive:SeekTo(i % 8)");
        loop("archiveByHand", "archive:seekToByHand(i % 8)");
        loop("pushBound", "child:getParent()");
        loop("pushByHand", "child:getParentByHand()");
        loop("archiveChecked", "archive:seekToChecked(i % 8)");
        loop("pushChecked", "child:getParentChecked()");
        loop("stringBound", "element:Attribute('id')");
        loop("stringChecked", "element:attributeChecked('id')");
        loop("stringByHand", "element:attributeByHand('id')");
    }
    ~BenchState() {
        child->release();
        parent->release();
        engine::AutoreleasePool::instance().drain();
    }
    void addMethod(const char* type, const char* name, lua_CFunction function) {
        luaL_getmetatable(L, type);
        lua_pushstring(L, name);
        lua_pushcfunction(L, function);
        lua_rawset(L, -3);
        lua_pop(L, 1);
    }
    // Defines global function `name` looping kCallsPerLoop times over `call`.
    void loop(const char* name, const char* call) {
        std::string code = std::string("function ") + name + "() for i = 1, " +
                           std::to_string(kCallsPerLoop) + " do local r = " + call + " end end";
        lua->executeString(code.c_str());
    }
    bool runLoop(const char* name) {
        lua_getglobal(L, name);
        return lua_pcall(L, 0, 0, 0) == 0;
    }

    engine::LuaEngine* lua;
    lua_State* L;
    engine::Node* parent;
    engine::Node* child;
};

BenchState& state() {
    static BenchState s;
    return s;
}

void runLoops(benchmark::State& st, const char* name) {
    BenchState& s = state();
    for (auto _ : st) {
        if (!s.runLoop(name)) {
            st.SkipWithError(lua_tostring(s.L, -1));
            lua_pop(s.L, 1);
            break;
        }
    }
    st.SetItemsProcessed(st.iterations() * kCallsPerLoop);
}

void BM_IntMemberBound(benchmark::State& st) {
    runLoops(st, "archiveBound");
}
void BM_IntMemberHandWritten(benchmark::State& st) {
    runLoops(st, "archiveByHand");
}
void BM_PushObjectBound(benchmark::State& st) {
    runLoops(st, "pushBound");
}
void BM_PushObjectHandWritten(benchmark::State& st) {
    runLoops(st, "pushByHand");
}

void BM_IntMemberChecked(benchmark::State& st) {
    runLoops(st, "archiveChecked");
}
void BM_PushObjectChecked(benchmark::State& st) {
    runLoops(st, "pushChecked");
}

void BM_StringArgBound(benchmark::State& st) {
    runLoops(st, "stringBound");
}
void BM_StringArgChecked(benchmark::State& st) {
    runLoops(st, "stringChecked");
}
void BM_StringArgHandWritten(benchmark::State& st) {
    runLoops(st, "stringByHand");
}

BENCHMARK(BM_IntMemberBound);
BENCHMARK(BM_IntMemberChecked);
BENCHMARK(BM_IntMemberHandWritten);
BENCHMARK(BM_PushObjectBound);
BENCHMARK(BM_PushObjectChecked);
BENCHMARK(BM_PushObjectHandWritten);
BENCHMARK(BM_StringArgBound);
BENCHMARK(BM_StringArgChecked);
BENCHMARK(BM_StringArgHandWritten);

}  // namespace

BENCHMARK_MAIN();
