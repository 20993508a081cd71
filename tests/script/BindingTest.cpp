// The generated binding seen from scripts: bound calls reach native objects, classes inherit
// through their class tables, values cross as copies, and failed argument and self checks raise
// the errors tolua++ words (with no native call made).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/scene/Layer.h"
#include "script/ScriptTestPackage.h"
#include "support/LuaRunner.h"
#include "tolua++.h"

namespace {

class BindingTest : public ::testing::Test {
protected:
    // Runs once, before the first fixture object and its LuaRunner member are constructed. The
    // opener is therefore registered in time for each interpreter, and ProbeNode can be found in
    // it.
    static void SetUpTestSuite() { engine::LuaEngine::addPackageOpener(&tolua_scripttest_open); }
    // These tests run no frames, so objects from create() would otherwise stay in the pool. The
    // drain happens while the interpreter is still alive, because the lua member is destroyed
    // after TearDown.
    void TearDown() override { engine::AutoreleasePool::instance().drain(); }

    // The script global `holder`: a node made by the script, with a layer (tag 9) that C++ added,
    // so the layer has no script value yet.
    bool makeHolderOfALayer() {
        if (!lua.run("holder = Node:create()")) return false;
        lua_getglobal(lua.state(), "holder");
        auto* holder = static_cast<engine::Node*>(tolua_tousertype(lua.state(), -1, nullptr));
        lua_pop(lua.state(), 1);
        if (!holder) return false;
        holder->addChild(engine::Layer::create(), 0, 9);
        return true;
    }

    LuaRunner lua;
};

TEST_F(BindingTest, ValueTypesHaveConstructorsOperatorsAndFields) {
    EXPECT_EQ(lua.number("Point(3, 4):length()"), 5);
    EXPECT_EQ(lua.number("(Point(1, 2) + Point(3, 4)).y"), 6);
    EXPECT_EQ(lua.number("(Point(5, 5) - Point(1, 2)).x"), 4);
    // The two calls make separate Lua objects, so this holds only if the binding compares
    // coordinates and not identity.
    EXPECT_TRUE(lua.truth("Point(1, 2) == Point(1, 2)"));
    EXPECT_FALSE(lua.truth("Point(1, 2) == Point(2, 1)"));
    EXPECT_EQ(lua.number("Point:new_local(7, 8).y"), 8);
    EXPECT_EQ(lua.number("Size(2, 3).height"), 3);
    EXPECT_EQ(lua.number("Rect(1, 2, 3, 4):getMaxY()"), 6);
    // The far edges belong to the rectangle: x and y of 10 both count as inside 0 to 10.
    EXPECT_TRUE(lua.truth("Rect(0, 0, 10, 10):containsPoint(Point(10, 10))"));
    // The rectangles share the span from 2 to 4 on each axis, which is 2 wide.
    EXPECT_EQ(lua.number("Rect(0, 0, 4, 4):intersection(Rect(2, 2, 4, 4)).size.width"), 2);
    EXPECT_EQ(lua.number("Color3B(10, 20, 30).g"), 20);
    EXPECT_EQ(lua.number("Color4B(1, 2, 3, 4).a"), 4);
    EXPECT_FLOAT_EQ(static_cast<float>(lua.number("Color4F(0.25, 0.5, 0.75, 1).b")), 0.75f);
    // new() values are the script's to delete; fields are writable.
    EXPECT_TRUE(lua.run("local p = Point:new(1, 2); p.x = 9; assert(p.x == 9); p:delete()"));
}

TEST_F(BindingTest, ValuesCrossAsCopies) {
    // A rectangle's origin and size are copies: changing one does not change the rectangle, and it
    // stays valid after the rectangle is gone.
    EXPECT_EQ(lua.number("(function() local r = Rect(1, 2, 3, 4); local o = r.origin; o.x = 9; "
                         "return r.origin.x end)()"),
              1);
    // Assigning a whole field does reach the rectangle. The new minimum x is 5, and the new
    // maximum y is 6 + 8 = 14.
    EXPECT_EQ(lua.number("(function() local r = Rect(1, 2, 3, 4); r.origin = Point(5, 6); "
                         "r.size = Size(7, 8); return r:getMinX() + r:getMaxY() end)()"),
              5 + 14);
    EXPECT_EQ(
        lua.number("(function() local o = Rect(1, 2, 3, 4).origin; collectgarbage(); return o.y end)()"), 2);
    // A node's position comes back by value.
    EXPECT_EQ(
        lua.number("(function() local n = Node:create(); n:setPosition(1, 2); local p = n:getPosition(); "
                   "p.x = 7; return n:getPositionX() end)()"),
        1);
}

TEST_F(BindingTest, BoundCallsReachTheNativeObjects) {
    // The names are deliberately not local, because the checks below run as separate chunks and
    // can see only globals.
    ASSERT_TRUE(lua.run(R"(
        parent = Node:create()
        child = Node:create()
        parent:addChild(child, 3, 42)
        child:setPosition(Point(10, 20))
        child:setContentSize(Size(4, 6))
        child:setOpacity(128)
        child:setColor(Color3B(1, 2, 3))
    )"));
    // Pushing the same native object twice must give values that compare equal in Lua, or scripts
    // could not recognise their own nodes.
    EXPECT_TRUE(lua.truth("parent:getChildByTag(42) == child"));
    EXPECT_TRUE(lua.truth("child:getParent() == parent"));
    EXPECT_EQ(lua.number("parent:getChildrenCount()"), 1);
    EXPECT_EQ(lua.number("child:getZOrder()"), 3);
    EXPECT_EQ(lua.number("child:getPositionY()"), 20);
    EXPECT_EQ(lua.number("child:getContentSize().height"), 6);
    EXPECT_EQ(lua.number("child:getOpacity()"), 128);
    EXPECT_EQ(lua.number("child:getColor().b"), 3);
    EXPECT_TRUE(lua.truth("parent:getChildren()[1] == child"));
    // Numbers cross as doubles and are truncated toward zero.
    EXPECT_EQ(lua.number("(function() child:setTag(2.9); return child:getTag() end)()"), 2);
    // The negative case tells truncation from rounding down, which would give -3.
    EXPECT_EQ(lua.number("(function() child:setTag(-2.9); return child:getTag() end)()"), -2);
    ASSERT_TRUE(lua.run("parent:removeChild(child, true)"));
    EXPECT_EQ(lua.number("parent:getChildrenCount()"), 0);
}

TEST_F(BindingTest, ClassesInheritThroughTheirClassTables) {
    EXPECT_TRUE(lua.truth("getmetatable(Layer) == Node and getmetatable(Scene) == Node"));
    EXPECT_TRUE(lua.truth("getmetatable(Node) == Ref"));
    ASSERT_TRUE(lua.run("layer = Layer:create(); layer:setTag(5); layer:setTouchEnabled(true)"));
    EXPECT_EQ(lua.text("tolua.type(layer)"), "Layer");
    EXPECT_EQ(lua.number("Node.getTag(layer)"), 5);
    EXPECT_TRUE(lua.truth("layer:isTouchEnabled()"));
    EXPECT_TRUE(lua.truth("layer:referenceCount() >= 1"));
    // A class of another package deriving from an engine class it does not declare.
    ASSERT_TRUE(lua.run("probe = ProbeNode:create(); probe:setTag(7)"));
    EXPECT_EQ(lua.number("probe:getTag()"), 7);
    EXPECT_EQ(lua.number("probe:twice(21)"), 42);
    EXPECT_TRUE(lua.truth("getmetatable(ProbeNode) == Node"));
    // A base-class function on a derived object keeps the object's class.
    ASSERT_TRUE(lua.run("holder = Node:create(); holder:addChild(probe, 0, 1)"));
    EXPECT_EQ(lua.text("tolua.type(holder:getChildByTag(1))"), "ProbeNode");
    // Inherited methods are found up the chain of class tables (no class holds copies of its
    // bases'); a class's own stay its own, and methods a script gives a base class later are found.
    EXPECT_TRUE(lua.truth("rawget(Layer, 'setTag') == nil and Layer.setTag == rawget(Node, 'setTag')"));
    EXPECT_TRUE(lua.truth("ProbeNode.referenceCount == rawget(Ref, 'referenceCount')"));
    EXPECT_TRUE(lua.truth("rawget(ProbeNode, 'create') ~= rawget(Node, 'create')"));
    EXPECT_EQ(lua.text("tolua.type(ProbeNode:create())"), "ProbeNode");
    ASSERT_TRUE(lua.run("rawset(Node, 'scriptHelper', function(self) return self:getTag() + 1 end)"));
    EXPECT_EQ(lua.number("probe:scriptHelper()"), 2);  // tag 1 from addChild
    EXPECT_EQ(lua.number("layer:scriptHelper()"), 6);
}

// Scripts define their own methods and values on bound classes the ordinary way; instances of the
// class and of its derived classes find them, and fields set on an instance stay the instance's.
TEST_F(BindingTest, ScriptsDefineMethodsOnClassTables) {
    ASSERT_TRUE(lua.run("function Node:tagPlus(n) return self:getTag() + n end"));
    ASSERT_TRUE(lua.run("function Layer:kind() return 'layer' end; Sprite.scriptLimit = 3"));
    ASSERT_TRUE(lua.run("n = Node:create(); n:setTag(4); l = Layer:create(); l:setTag(10)"));
    EXPECT_EQ(lua.number("n:tagPlus(1)"), 5);
    EXPECT_EQ(lua.number("l:tagPlus(2)"), 12);  // inherited from Node
    EXPECT_EQ(lua.text("l:kind()"), "layer");
    EXPECT_TRUE(lua.truth("n.kind == nil"));  // only Layer's
    EXPECT_EQ(lua.number("Sprite.scriptLimit"), 3);
    ASSERT_TRUE(lua.run("n.note = 'mine'"));
    EXPECT_EQ(lua.text("n.note"), "mine");
    EXPECT_TRUE(lua.truth("l.note == nil and rawget(Node, 'note') == nil"));
    // Redefining a script method replaces it.
    ASSERT_TRUE(lua.run("function Node:tagPlus(n) return n end"));
    EXPECT_EQ(lua.number("n:tagPlus(7)"), 7);
    // Wrapping a bound method of a base reaches the objects of derived classes too, fields of their
    // own or not; a derived class's own definition of the name stays its own.
    ASSERT_TRUE(lua.run("function Sprite:getTag() return 99 end; s = Sprite:create(); p = Layer:create()"));
    ASSERT_TRUE(lua.run("p.note = 'fields'; p:setTag(1)"));
    ASSERT_TRUE(lua.run("local old = Node.setTag; function Node:setTag(t) old(self, t * 2) end"));
    ASSERT_TRUE(lua.run("n:setTag(3); l:setTag(4); s:setTag(5); p:setTag(6)"));
    EXPECT_EQ(lua.number("n:getTag()"), 6);
    EXPECT_EQ(lua.number("l:getTag()"), 8);
    EXPECT_EQ(lua.number("p:getTag()"), 12);
    ASSERT_TRUE(lua.run("local old = Node.getTag; function Node:getTag() return old(self) + 1 end"));
    EXPECT_EQ(lua.number("l:getTag()"), 9);
    EXPECT_EQ(lua.number("s:getTag()"), 99);
}

// Objects of classes without variables find their methods through the class tables alone until
// one of them gets fields of its own. Fields set after such calls still come first, for that
// object only, also when its value later takes a derived or another class and when they come as a
// peer table.
TEST_F(BindingTest, FieldsSetAfterMethodCallsStillComeFirst) {
    ASSERT_TRUE(lua.run("a = Node:create(); b = Node:create(); a:setTag(1); b:setTag(2)"));
    EXPECT_EQ(lua.number("a:getTag() + b:getTag()"), 3);
    ASSERT_TRUE(lua.run("a.getTag = function() return 40 end; a.note = 'a'"));
    EXPECT_EQ(lua.number("a:getTag()"), 40);
    EXPECT_EQ(lua.number("b:getTag()"), 2);
    EXPECT_EQ(lua.text("a.note"), "a");
    EXPECT_TRUE(lua.truth("b.note == nil and rawget(Node, 'note') == nil"));

    // A value pushed as Node first, given a field, then pushed as its own class (Layer).
    ASSERT_TRUE(makeHolderOfALayer());
    ASSERT_TRUE(lua.run("layer = holder:getChildByTag(9); layer.note = 'l'; layer:setTag(9)"));
    EXPECT_EQ(lua.text("tolua.type(holder:getChildren()[1])"), "Layer");
    EXPECT_EQ(lua.text("holder:getChildren()[1].note"), "l");
    EXPECT_EQ(lua.number("holder:getChildren()[1]:getTag()"), 9);

    // Classes none of whose objects had fields of their own until now: a value cast to a class
    // unrelated to its own, and a peer table set directly.
    EXPECT_EQ(lua.text("(function() local d = DelayTime:create(1); d:getDuration(); d.note = 'd'; "
                       "return tolua.cast(d, 'Scheduler').note end)()"),
              "d");
    EXPECT_EQ(lua.text("(function() local f = FadeIn:create(1); f:getDuration(); tolua.setpeer(f, "
                       "{ note = 'p', getDuration = function() return 7 end }); "
                       "return f.note .. f:getDuration() end)()"),
              "p7");
    // A peer table with a metatable of its own (a script class): its methods come before the
    // bound class's, and the bound ones are still found past them.
    EXPECT_EQ(lua.text("(function() local m = MoveBy:create(2, Point(1, 1)); m:getDuration(); "
                       "local Mine = { kind = function() return 'mine' end }; Mine.__index = Mine; "
                       "tolua.setpeer(m, setmetatable({}, Mine)); return m:kind() .. m:getDuration() end)()"),
              "mine2");
}

TEST_F(BindingTest, ObjectsOfUnseenDerivedClassesArePushedWithTheDeclaredType) {
    // First pushed through a Node-returning function: a Node value (tolua.cast reaches the
    // derived class); the children table gives the most derived bound class.
    ASSERT_TRUE(makeHolderOfALayer());
    EXPECT_EQ(lua.text("tolua.type(holder:getChildByTag(9))"), "Node");
    EXPECT_EQ(lua.text("tolua.type(tolua.cast(holder:getChildByTag(9), 'Layer'))"), "Layer");
    EXPECT_EQ(lua.text("tolua.type(holder:getChildren()[1])"), "Layer");
}

TEST_F(BindingTest, RepeatedPushesGiveOneValueOfTheMostSpecificClass) {
    // Pushed again through a base-class function, a value keeps its derived class, also one it
    // took when cast to it.
    ASSERT_TRUE(
        lua.run("holder = Node:create(); probe = ProbeNode:create(); holder:addChild(probe, 0, 1); "
                "holder:addChild(Layer:create(), 0, 2)"));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_TRUE(lua.truth("rawequal(holder:getChildByTag(1), probe)"));
        EXPECT_EQ(lua.text("tolua.type(holder:getChildByTag(1))"), "ProbeNode");
        EXPECT_TRUE(lua.truth("rawequal(probe:getParent(), holder)"));
        EXPECT_EQ(lua.text("tolua.type(probe:getParent())"), "Node");
    }
    ASSERT_TRUE(lua.run("layer = tolua.cast(holder:getChildByTag(2), 'Layer')"));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_TRUE(lua.truth("rawequal(holder:getChildByTag(2), layer)"));
        EXPECT_EQ(lua.text("tolua.type(holder:getChildByTag(2))"), "Layer");
    }
}

// The code must raise an error, and its message must contain each fragment. Fragments are used so
// that the rest of the message can vary.
struct ErrorCase {
    const char* code;
    std::vector<const char*> fragments;
};

TEST_F(BindingTest, FailedChecksRaiseToluaErrors) {
    // Argument numbers count self first, so the 'x' passed to setTag is argument #2. Table
    // elements are numbered from 1 as in Lua, so the 5 after DelayTime is element 2.
    const ErrorCase cases[] = {
        {"Node:create():setTag('x')",
         {"error in function 'setTag'.", "argument #2 is 'string'; 'number' expected."}},
        {"Node.getTag(nil)", {"invalid 'self' in function 'getTag'"}},
        {"Node.getTag(Point(1, 2))",
         {"error in function 'getTag'.", "argument #1 is 'Point'; 'Node' expected."}},
        {"Layer.setTouchEnabled(Node:create(), true)",
         {"error in function 'setTouchEnabled'.", "argument #1 is 'Node'; 'Layer' expected."}},
        {"ProbeNode.twice(Node:create(), 1)", {"error in function 'twice'.", "'ProbeNode' expected."}},
        {"Node:create():addChild(Point(1, 2))", {"error in function 'addChild'."}},
        {"Point(1, 2).x = 'a'", {"invalid type in variable assignment."}},
        {"rawget(Point, '.get').x(nil)", {"invalid 'self' in accessing variable 'x'"}},
        {"Rect.getOrigin(nil)", {"invalid 'self' in function 'getOrigin'"}},
        {"Node:create():registerScriptHandler(5)",
         {"error in function 'registerScriptHandler'.", "argument #2 is 'number'; 'function' expected."}},
        {"Sequence:create({DelayTime:create(1), 5})",
         {"Sequence:create: element 2 is not a live finite-time action"}},
        {"Sequence:create({})", {"Sequence:create: the table holds no action"}},
        {"Layer:create():setTouchMode(7)", {"setTouchMode: mode 7 is neither"}},
        {"FileUtils:instance():setSearchPaths({'a', 3})", {"setSearchPaths: element 2 is not a string"}},
    };
    for (const ErrorCase& c : cases) {
        // Code that fails to raise yields an empty string, which contains none of the fragments
        // and so fails the test as well.
        std::string error = lua.errorOf(c.code);
        for (const char* fragment : c.fragments) {
            EXPECT_NE(error.find(fragment), std::string::npos) << c.code << " gave: " << error;
        }
    }
}

TEST_F(BindingTest, NoNativeCallIsMadeWhenACheckFails) {
    // Sets known values, so that a setter which ran in spite of a failed check would show as a
    // change below.
    ASSERT_TRUE(lua.run("n = Node:create(); n:setTag(3); n:setPosition(1, 2)"));
    EXPECT_NE(lua.errorOf("n:setTag('x')"), "");
    EXPECT_NE(lua.errorOf("n:setPosition('a', 'b')"), "");
    // The first argument is a valid node and only the z-order is wrong. Arguments must therefore
    // all be checked before the call, or the child count would not stay at 0.
    EXPECT_NE(lua.errorOf("n:addChild(n, 'z')"), "");
    EXPECT_EQ(lua.number("n:getTag()"), 3);
    EXPECT_EQ(lua.number("n:getPositionX()"), 1);
    EXPECT_EQ(lua.number("n:getChildrenCount()"), 0);
}

}  // namespace
