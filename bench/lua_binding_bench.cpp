// Cost of the generated script binding next to a plain Lua C API binding of the same functions
// with the same checks (the limit), in the same interpreter state:
//  * a bound member function taking and returning an integer (CDataArchive:SeekTo);
//  * pushing a typed engine object (Node:getParent);
//  * a call taking a string and returning one (TiXmlElement:Attribute).
// The plain peers are what a hand-written binding does: full userdata holding the pointer, one
// metatable per class whose __index is its method table (no tolua++ at all), the self checked
// against that metatable, the arguments checked (type, no extra argument, a live self, text that
// is not nil, numbers saturated), and objects pushed once per pointer through a weak table, as
// tolua++ keeps one script value per object. Two more lines per figure call hand-written
// functions stored in the bound class tables (found by the same lookup as the bound methods),
// with and without the checks, to show where the binding's time goes. Each iteration runs one
// Lua loop of kCallsPerLoop calls; items/s is calls per second.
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

// --- the plain Lua C API peers ---------------------------------------------------------------

const char* const kPlainArchive = "PlainArchive";
const char* const kPlainNode = "PlainNode";
const char* const kPlainElement = "PlainElement";
const char* const kPlainValues = "PlainValues";  // registry: pointer -> its script value (weak)

void* plainSelf(lua_State* L, const char* type) {
    void* box = luaL_checkudata(L, 1, type);
    void* object = *static_cast<void**>(box);
    if (!object) luaL_error(L, "invalid 'self'");
    return object;
}

void plainPush(lua_State* L, void* object, const char* type) {
    if (!object) {
        lua_pushnil(L);
        return;
    }
    lua_getfield(L, LUA_REGISTRYINDEX, kPlainValues);
    lua_pushlightuserdata(L, object);
    lua_rawget(L, -2);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        *static_cast<void**>(lua_newuserdata(L, sizeof(void*))) = object;
        luaL_getmetatable(L, type);
        lua_setmetatable(L, -2);
        lua_pushlightuserdata(L, object);
        lua_pushvalue(L, -2);
        lua_rawset(L, -4);
    }
    lua_remove(L, -2);
}

int plainSeekTo(lua_State* L) {
    auto* archive = static_cast<CDataArchive*>(plainSelf(L, kPlainArchive));
    if (!lua_isnumber(L, 2)) return luaL_typerror(L, 2, "number");
    if (!lua_isnone(L, 3)) return luaL_error(L, "too many arguments");
    const int offset = engine::ScriptNumber{lua_tonumber(L, 2)};
    lua_pushinteger(L, archive->SeekTo(offset));
    return 1;
}

int plainGetParent(lua_State* L) {
    auto* node = static_cast<engine::Node*>(plainSelf(L, kPlainNode));
    if (!lua_isnone(L, 2)) return luaL_error(L, "too many arguments");
    plainPush(L, node->getParent(), kPlainNode);
    return 1;
}

int plainAttribute(lua_State* L) {
    auto* element = static_cast<TiXmlElement*>(plainSelf(L, kPlainElement));
    if (!lua_isstring(L, 2)) return luaL_typerror(L, 2, "string");
    if (!lua_isnone(L, 3)) return luaL_error(L, "too many arguments");
    const char* value = element->Attribute(lua_tostring(L, 2));
    if (value)
        lua_pushstring(L, value);
    else
        lua_pushnil(L);
    return 1;
}

void plainClass(lua_State* L, const char* type, const char* method, lua_CFunction function) {
    luaL_newmetatable(L, type);
    lua_newtable(L);
    lua_pushcfunction(L, function);
    lua_setfield(L, -2, method);
    lua_setfield(L, -2, "__index");
    lua_pop(L, 1);
}

// One interpreter with the engine's and the client's bindings and every kind of function.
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
        // The plain binding's values of the same objects.
        lua_newtable(L);
        lua_newtable(L);
        lua_pushstring(L, "v");
        lua_setfield(L, -2, "__mode");
        lua_setmetatable(L, -2);
        lua_setfield(L, LUA_REGISTRYINDEX, kPlainValues);
        plainClass(L, kPlainArchive, "SeekTo", plainSeekTo);
        plainClass(L, kPlainNode, "getParent", plainGetParent);
        plainClass(L, kPlainElement, "Attribute", plainAttribute);
        const auto global = [&](const char* bound, const char* plain, const char* type) {
            lua_getglobal(L, bound);
            void* object = tolua_tousertype(L, -1, nullptr);
            lua_pop(L, 1);
            plainPush(L, object, type);
            lua_setglobal(L, plain);
        };
        global("archive", "plainArchive", kPlainArchive);
        global("child", "plainChild", kPlainNode);
        global("element", "plainElement", kPlainElement);
        loop("archivePlain", "plainArchive:SeekTo(i % 8)");
        loop("pushPlain", "plainChild:getParent()");
        loop("stringPlain", "plainElement:Attribute('id')");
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

void BM_IntMemberPlain(benchmark::State& st) {
    runLoops(st, "archivePlain");
}
void BM_PushObjectPlain(benchmark::State& st) {
    runLoops(st, "pushPlain");
}
void BM_StringArgPlain(benchmark::State& st) {
    runLoops(st, "stringPlain");
}

BENCHMARK(BM_IntMemberBound);
BENCHMARK(BM_IntMemberPlain);
BENCHMARK(BM_IntMemberChecked);
BENCHMARK(BM_IntMemberHandWritten);
BENCHMARK(BM_PushObjectBound);
BENCHMARK(BM_PushObjectPlain);
BENCHMARK(BM_PushObjectChecked);
BENCHMARK(BM_PushObjectHandWritten);
BENCHMARK(BM_StringArgBound);
BENCHMARK(BM_StringArgPlain);
BENCHMARK(BM_StringArgChecked);
BENCHMARK(BM_StringArgHandWritten);

}  // namespace

BENCHMARK_MAIN();
