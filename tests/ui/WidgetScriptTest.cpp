// The widgets from Lua: a screen built by a script from a layout, a tap routed through the
// desktop to a button's script handler, the members scripts call, and bound calls that get nil,
// wrong types or dead objects.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "GameClient/binding/ClientBinding.h"
#include "GameClient/ui/XDesktop.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/scene/Scene.h"
#include "support/LogCapture.h"
#include "support/LuaRunner.h"
#include "ui/WidgetTestSupport.h"

namespace {

// Runs one XDesktop in a fresh scene and hands that same object to Lua as the global desktop, so
// whatever a script adds to it is also what tapAt reaches from the C++ side.
class WidgetScriptTest : public WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        registerClientBinding();
        lua = std::make_unique<LuaRunner>();
        desktop = XDesktop::Create();
        // The fixture's own reference, paired with the release in TearDown, keeps the pointer
        // valid after the desktop has left its scene.
        desktop->retain();
        runFreshScene()->addChild(desktop);
        step();
        // The object is left on top of the Lua stack, and lua_setglobal pops it into the global,
        // so the two calls belong together.
        lua->engine()->pushObject(desktop, "XDesktop");
        lua_setglobal(lua->state(), "desktop");
    }
    // The pool is drained before the Lua state goes, so windows freed here are destroyed while the
    // state that holds their handlers still exists.
    void TearDown() override {
        desktop->removeFromParentAndCleanup(true);
        desktop->release();
        engine::AutoreleasePool::instance().drain();
        lua.reset();
        WidgetFixture::TearDown();
    }
    std::unique_ptr<LuaRunner> lua;
    XDesktop* desktop = nullptr;
};

// The script and the C++ checks share state through Lua globals: the handler writes taps, tapped
// and the label's text, and the test reads them back after each tap. The button is looked up in
// two steps, container 1 and then button 2, because FindWindowByID searches direct children only.
TEST_F(WidgetScriptTest, ATapReachesTheButtonsHandlerThroughABuiltScreen) {
    ASSERT_TRUE(lua->run(R"(
        local parser = CXmlParser:new()
        parser:Parse([[<w><s id="7" rect="0,0,1280,720" plist="">
            <container id="1" rect="100,100,400,300">
              <button id="2" rect="20,20,120,40" caption="Go" upimg="img/up.png" downimg="img/down.png"/>
            </container>
            <label id="3" rect="600,100,200,40" caption="idle"/>
          </s></w>]], TIXML_ENCODING_UTF8)
        local node = parser:GetNodeByProp("id", "7")
        screen = XMainWnd:create()
        desktop:addChild(screen)
        g_WndSysHelper:CreateMainWndProperty(screen, node)
        local child = node:FirstChildElement()
        while child do
            g_WndSysHelper:CreateXWindow(screen, child)
            child = child:NextSiblingElement()
        end
        parser:delete()
        local button = tolua.cast(screen:FindWindowByID(1):FindWindowByID(2), "XButton")
        label = tolua.cast(screen:FindWindowByID(3), "XLabel")
        kind = tolua.type(button)
        taps = 0
        button:registerScriptTapHandler(function(id, window)
            taps = taps + 1
            tapped = id
            label:SetWindowText("tapped " .. tolua.cast(window, "XButton"):getString())
        end)
    )"));
    EXPECT_EQ(lua->text("kind"), "XButton");
    tapAt(150, 130);  // inside the button: container at 100,100 + button at 20,20
    EXPECT_EQ(lua->number("taps"), 1);
    EXPECT_EQ(lua->number("tapped"), 2);
    EXPECT_EQ(lua->text("label:GetWindowText()"), "tapped Go");
    // The container covers x 100 to 500 and y 100 to 400, while the button ends at x 240 and y
    // 160, so this tap must leave the count at 1.
    tapAt(400, 350);  // inside the container, beside the button
    EXPECT_EQ(lua->number("taps"), 1);
}

// Several rows pin what happens to values out of range: button state 3 leaves the state at 0,
// progress 150 stops at 100, and a maximum of 0 holds the value at 0. Others join two results with
// Lua's .. operator, so "1LabelTTF" is the selected index 1 followed by the label's type name.
TEST_F(WidgetScriptTest, MembersScriptsCall) {
    struct Case {
        const char* code;
        const char* expected;
    } cases[] = {
        {"local b = XButton:create(); b:setString('Hi'); return b:getString()", "Hi"},
        {"local b = XButton:create(); b:SetButtonState(3); return b:getButtonState()", "0"},
        {"return en_ButtonState_Up + en_ButtonState_UnSelect + MAX_RADIOS_NUM", "13"},
        {"local l = XLabel:create(); l:SetFontSize(21); return l:GetFontSize()", "21"},
        {"local l = XLabel:create(); l:SetFontColor(Color3B(1,2,3)); return l:GetFontColor().g", "2"},
        {"local p = XProgressbar:create(); p:SetCurValue(150); return p:GetWindowText()", "100/100"},
        {"local p = XProgressbar:create(); p:SetMaxValue(0); p:SetCurValue(5); return p:GetCurValue()", "0"},
        {"local g = XGrade:create(); g:SetGradeImages('img/star_full.png', 'img/star_empty.png'); "
         "g:SetGrade(2); return g:getChildrenCount()",
         "5"},
        {"local r = XRadios:create(); r:SetRadioNum(2); "
         "r:SetBitmapSelect(Sprite:create('img/radio_on.png')); "
         "r:SetBitmapUnSelect(Sprite:create('img/radio_off.png')); r:SetFontColor(Color3B(9,9,9), 1); "
         "r:SetButtonState(0, 1); return r:GetIsSelected() .. tolua.type(r:getLabelTTF(0))",
         "1LabelTTF"},
        {"local s = XStaticBitmap:create(); s:setImage('img/pic.png'); s:setAnchorPoint(0.5, 0.5); "
         "return s:getSprite():getPositionX()",
         "0"},
        {"return XButton:create():GetWindowType() .. XRadios:create():GetWindowType()", "412"},
    };
    // The wrapper turns a snippet of several statements into one expression that text() can
    // evaluate, so each snippet must return its result. Numbers are compared as text too.
    for (const Case& c : cases)
        EXPECT_EQ(lua->text("(function() " + std::string(c.code) + " end)()"), c.expected) << c.code;
}

// Calling through the class with a dot lets a row choose self freely, here nil or a window of the
// wrong class. Messages are matched by substring, so text around the expected part does not
// matter.
TEST_F(WidgetScriptTest, BadCallsRaiseScriptErrors) {
    // The retain keeps the button alive until the script's own release further down. The window
    // has no such hold and is used only before the pool is drained.
    ASSERT_TRUE(lua->run("button = XButton:create(); button:retain(); window = XContainer:create()"));
    struct Case {
        const char* code;
        const char* error;
    } cases[] = {
        {"button:SetBitmapUp('x')", "error in function 'SetBitmapUp'"},
        {"XButton.SetButtonState(nil, 1)", "invalid 'self' in function 'SetButtonState'"},
        {"XButton.setType(window, 1)", "error in function 'setType'"},
        {"XRadios.SetText(XRadios:create(), {}, 1)", "error in function 'SetText'"},
        {"XLabel:create():setTexture(5)", "error in function 'setTexture'"},
    };
    for (const Case& c : cases) EXPECT_NE(lua->errorOf(c.code).find(c.error), std::string::npos) << c.code;
    // nil for a text is the binding's argument error, and the text already set stays.
    ASSERT_TRUE(lua->run("button:setString('kept')"));
    EXPECT_NE(lua->errorOf("button:setString(nil)").find("error in function 'setString'"), std::string::npos);
    EXPECT_NE(lua->errorOf("button:setFontFile(nil)").find("error in function 'setFontFile'"),
              std::string::npos);
    // Reading back the old text shows that the nil call raised before it changed anything.
    EXPECT_EQ(lua->text("button:getString()"), "kept");
    EXPECT_NE(
        lua->errorOf("XGrade:create():SetGradeImages(nil, nil)").find("error in function 'SetGradeImages'"),
        std::string::npos);
    // A destroyed button is a null object: calls on it raise.
    ASSERT_TRUE(lua->run("button:release()"));
    // The release gives up the script's reference and the drain the pool's, which destroys the
    // button while the Lua global still refers to it.
    engine::AutoreleasePool::instance().drain();
    EXPECT_NE(lua->errorOf("button:SetButtonState(1)").find("invalid 'self'"), std::string::npos);
    // The dead button is passed as an argument here instead of self, and that has to raise as
    // well.
    EXPECT_NE(lua->errorOf("XRadios:create():SetBitmapSelect(button)").find("SetBitmapSelect"),
              std::string::npos);
}

}  // namespace
