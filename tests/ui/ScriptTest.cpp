// The window system seen from Lua: tap handler arguments and results, touch handlers of screens,
// handler replacement, and the binding of the window classes, the builder and the XML parser.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "GameClient/binding/ClientBinding.h"
#include "GameClient/ui/CMyTouchScriptHandlerEntry.h"
#include "GameClient/ui/CWndMgr.h"
#include "GameClient/ui/XDesktop.h"
#include "GameClient/ui/XMainWnd.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/input/Touch.h"
#include "support/DirectorFixture.h"
#include "support/LogCapture.h"
#include "support/LuaRunner.h"
#include "ui/UiTestSupport.h"

namespace {

// Runs each test with a desktop and its own Lua interpreter that knows the window classes. Tests
// put C++ windows into script globals, send touches from C++ and read the outcome back from Lua,
// or build windows in Lua and check them from C++.
class WindowScriptTest : public DesktopFixture {
protected:
    void SetUp() override {
        DesktopFixture::SetUp();
        // The binding is registered before the runner is made, so the new interpreter knows the
        // window classes from the start.
        registerClientBinding();
        lua = std::make_unique<LuaRunner>();
    }
    // Windows hold script handlers and release them in the interpreter when they are destroyed.
    // The desktop and the pool are therefore emptied while Lua still exists, and only then does
    // the interpreter go.
    void TearDown() override {
        releaseDesktop();
        engine::AutoreleasePool::instance().drain();
        lua.reset();
        DirectorFixture::TearDown();
    }
    // Makes `object` the script global `name`.
    void expose(engine::Ref* object, const char* type, const char* name) {
        // The global does not keep the object alive. Once the object is destroyed, calls through
        // the name fail with "invalid 'self'", and several tests rely on this.
        lua->engine()->pushObject(object, type);
        lua_setglobal(lua->state(), name);
    }
    // Moves the shared touch to a world point, so the coordinates given here are the ones a script
    // handler sees. Each call overwrites the position set before.
    engine::Touch* at(float x, float y) {
        const engine::Point view = director().convertToUI(engine::Point(x, y));
        touch->setTouchInfo(1, view.x, view.y);
        return touch;
    }

    // A fresh interpreter for each test, so globals and changed class tables do not carry over.
    std::unique_ptr<LuaRunner> lua;
};

// Only true or a number other than 0 keeps the tap from the child. No result, false, 0, a string
// or a script error all let it through.
TEST_F(WindowScriptTest, TapHandlerResultsDecideWhetherTheChildSeesTheTap) {
    struct Case {
        const char* body;
        bool childTold;
    } cases[] = {
        {"return true", false}, {"return 1", false}, {"return 2.5", false},  {"return 0", true},
        {"return false", true}, {"", true},          {"return 'yes'", true}, {"error('boom')", true},
    };
    for (const Case& c : cases) {
        XWindow* root = XWindow::create();
        // The handler gets the window's tag as its first argument, and the check on seen.id
        // expects this 42.
        root->setTag(42);
        root->SetWindowPos(engine::Rect(0, 0, 400, 400));
        RecordingWindow* child = RecordingWindow::create(root, 1, engine::Rect(0, 0, 100, 100));
        expose(root, "XWindow", "root");
        // The handler records what it was given before it runs the body of the case, so the record
        // exists even when the body raises an error. The comparison with root checks that the same
        // window arrives, not another wrapper for it.
        ASSERT_TRUE(lua->run(std::string("seen = nil; root:registerScriptTapHandler(function(id, w) "
                                         "seen = {id = id, kind = tolua.type(w), same = (w == root)} ") +
                             c.body + " end)"));
        LogCapture log;
        root->OnTouchBegan(at(10, 10), nullptr);
        // The window answers true in every case; whether the child was told shows only in its
        // counter.
        EXPECT_TRUE(root->OnTouchEnded(at(10, 10), nullptr));
        EXPECT_EQ(child->counts.ended, c.childTold ? 1 : 0) << c.body;
        EXPECT_EQ(lua->number("seen.id"), 42) << c.body;
        EXPECT_EQ(lua->text("seen.kind"), "XWindow");
        EXPECT_TRUE(lua->truth("seen.same"));
        if (std::string(c.body).find("error") != std::string::npos) {
            // An error in the handler ends up in the log and does not stop the touch.
            EXPECT_TRUE(log.contains("boom"));
        }
        // The root has no parent, so draining the pool ends it, together with its handler, before
        // the next case makes a new one.
        engine::AutoreleasePool::instance().drain();
    }
}

TEST_F(WindowScriptTest, ClickTargetWinsAndCancelSkipsTheTapHandler) {
    XWindow* root = XWindow::create();
    // Neither window has a parent, so the test holds a reference of its own to each until the end.
    root->retain();
    root->SetWindowPos(engine::Rect(0, 0, 400, 400));
    RecordingWindow* target = RecordingWindow::create(nullptr, 9, engine::Rect());
    target->retain();
    expose(root, "XWindow", "root");
    ASSERT_TRUE(lua->run("taps = 0; root:registerScriptTapHandler(function() taps = taps + 1 end)"));

    root->OnTouchBegan(at(10, 10), nullptr);
    root->OnTouchCancelled(at(10, 10), nullptr);
    EXPECT_EQ(lua->number("taps"), 0);  // never on cancel
    root->OnTouchBegan(at(10, 10), nullptr);
    root->OnTouchEnded(at(10, 10), nullptr);
    EXPECT_EQ(lua->number("taps"), 1);

    // The tap handler stays registered, so from here on both could answer the tap. The counter
    // staying at 1 shows that the click target comes first.
    root->SetClickHandler(target, xwindow_click_selector(RecordingWindow::onClick));
    root->OnTouchBegan(at(10, 10), nullptr);
    root->OnTouchEnded(at(10, 10), nullptr);
    EXPECT_EQ(lua->number("taps"), 1);  // the click target takes the tap
    EXPECT_EQ(target->clicks.size(), 1u);
    target->release();
    root->release();
}

// A tap handler cannot free the window it runs for: release() of a reference the script never
// took is a script error, and the window finishes the touch and lives on.
TEST_F(WindowScriptTest, ReleaseInATapHandlerIsAScriptError) {
    XWindow* root = XWindow::create();
    root->retain();
    XWindow* w = XWindow::create();
    root->addChild(w);
    w->SetWindowPos(engine::Rect(0, 0, 400, 400));
    expose(w, "XWindow", "w");
    // The first release() raises the error, which ends the handler, so the second one is never
    // reached. Had both taken effect, the window could have lost its references in the middle of
    // its own touch.
    ASSERT_TRUE(lua->run("w:registerScriptTapHandler(function() w:release(); w:release() end)"));
    LogCapture log;
    w->OnTouchBegan(at(10, 10), nullptr);
    w->OnTouchEnded(at(10, 10), nullptr);
    engine::AutoreleasePool::instance().drain();
    // The pool is emptied and a frame is run, so a reference dropped by mistake would show as a
    // dead window in the checks below.
    step();
    EXPECT_TRUE(log.contains("release: the script holds no reference to this object"));
    EXPECT_EQ(lua->errorOf("w:getTag()"), "");
    EXPECT_EQ(w->referenceCount(), 1u);  // its parent's
    root->release();
}

TEST_F(WindowScriptTest, RegisteringATapHandlerAgainReleasesTheFirst) {
    XWindow* root = XWindow::create();
    root->retain();
    expose(root, "XWindow", "root");
    // Handlers are counted against this starting value, so any that the interpreter already holds
    // do not matter.
    const int before = lua->engine()->getStack()->handlerCount();
    ASSERT_TRUE(lua->run("root:registerScriptTapHandler(function() end)"));
    const int first = root->getScriptTapHandler();
    EXPECT_GT(first, 0);
    LogCapture log;
    ASSERT_TRUE(lua->run("root:registerScriptTapHandler(function() end)"));
    EXPECT_NE(root->getScriptTapHandler(), first);
    EXPECT_FALSE(lua->engine()->getStack()->hasHandler(first));
    // Two registrations leave only one handler more than before, because the second replaces the
    // first and does not add to it.
    EXPECT_EQ(lua->engine()->getStack()->handlerCount(), before + 1);
    EXPECT_TRUE(log.contains("tap handler " + std::to_string(first) + " removed"));
    EXPECT_EQ(lua->number("root:getScriptTapHandler()"), root->getScriptTapHandler());
    root->release();  // destruction releases the second one too
    engine::AutoreleasePool::instance().drain();
    EXPECT_EQ(lua->engine()->getStack()->handlerCount(), before);
}

// The handler sees began, moved and ended with world coordinates. Returning true does not keep the
// touch from the button, whose counters show every phase of both touches.
TEST_F(WindowScriptTest, ScreenTouchHandlerSeesEveryPhaseButCancel) {
    RecordingMainWnd* screen = RecordingMainWnd::create(desktop, 3, engine::Rect(0, 0, 1280, 720));
    RecordingWindow* button = RecordingWindow::create(screen, 1, engine::Rect(100, 100, 100, 100));
    desktop->SetActiveWindow(screen);
    expose(screen, "XMainWnd", "screen");
    ASSERT_TRUE(
        lua->run("calls = {}; screen:registerScriptTouchHandler(function(event, x, y) "
                 "calls[#calls + 1] = event .. ' ' .. x .. ' ' .. y; return true end)"));
    EXPECT_TRUE(screen->OnTouchBegan(at(150, 120), nullptr));
    screen->OnTouchMove(at(160, 130), nullptr);
    screen->OnTouchEnded(at(160, 130), nullptr);
    screen->OnTouchBegan(at(150, 120), nullptr);
    screen->OnTouchCancelled(at(150, 120), nullptr);
    // Five calls were made but four entries are listed: the last touch adds only its "began",
    // since the cancel is not reported to the script.
    EXPECT_EQ(lua->text("table.concat(calls, ',')"),
              "began 150 120,moved 160 130,ended 160 130,began 150 120");
    // Two begins, one move, one end and one cancel: unlike the script, the button is told of the
    // cancel.
    EXPECT_EQ(button->counts, (TouchCounts{2, 1, 1, 1}));
}

// One touch goes from the desktop through the screen and the panel to the inner window, while
// handlers on the way take themselves or the whole screen away. Everything on that path has to
// stay alive until the touch is finished.
TEST_F(WindowScriptTest, HandlersMayCloseTheirScreenWhileTheyRun) {
    RecordingMainWnd* screen = RecordingMainWnd::create(desktop, 3, engine::Rect(0, 0, 1280, 720));
    XWindow* panel = XWindow::create();
    screen->addChild(panel, 0, 1);
    panel->SetWindowPos(engine::Rect(0, 0, 500, 500));
    RecordingWindow* inner = RecordingWindow::create(panel, 2, engine::Rect(0, 0, 100, 100));
    expose(screen, "XMainWnd", "screen");
    expose(panel, "XWindow", "panel");
    ASSERT_TRUE(
        lua->run("screen:registerScriptTouchHandler(function(event) "
                 "  if event == 'moved' then screen:unregisterScriptTouchHandler() end end) "
                 "panel:registerScriptTapHandler(function() screen:removeFromParentAndCleanup(true) end)"));
    // The touches enter through the desktop, because its active window is part of what changes
    // when the screen closes itself.
    EXPECT_TRUE(desktop->touchBegan(at(50, 50), nullptr));
    desktop->touchMoved(at(50, 50), nullptr);  // the touch handler unregisters itself while it runs
    EXPECT_EQ(screen->getScriptTouchHandlerEntry(), nullptr);
    desktop->touchEnded(at(50, 50), nullptr);  // the tap closes the screen under its own feet
    EXPECT_EQ(desktop->getChildrenCount(), 0u);
    EXPECT_EQ(desktop->GetActiveWindow(), nullptr);
    // The child's end arrives after the handler has taken the screen off the desktop, so the panel
    // and its child must outlive the removal.
    EXPECT_EQ(inner->counts.ended, 1);  // the tap handler answered nothing: the child still got it
    engine::AutoreleasePool::instance().drain();
    // After the drain the screen is really gone, and the global that still names it gives an error
    // instead of reaching freed memory.
    EXPECT_NE(lua->errorOf("return screen:getTag()").find("invalid 'self'"), std::string::npos);
}

TEST_F(WindowScriptTest, ASecondTouchHandlerReleasesTheFirstEntry) {
    RecordingMainWnd* screen = RecordingMainWnd::create(desktop, 3, engine::Rect(0, 0, 1280, 720));
    expose(screen, "XMainWnd", "screen");
    const int before = lua->engine()->getStack()->handlerCount();
    ASSERT_TRUE(lua->run("screen:registerScriptTouchHandler(function() end, false, 5, true)"));
    ASSERT_NE(screen->getScriptTouchHandlerEntry(), nullptr);
    // The third argument of the registration is the priority, here 5.
    EXPECT_EQ(screen->getScriptTouchHandlerEntry()->getPriority(), 5);
    // The number is kept because the entry itself may be gone once the second handler is
    // registered.
    const int first = screen->getScriptTouchHandlerEntry()->getHandler();
    ASSERT_TRUE(lua->run("screen:registerScriptTouchHandler(function() end)"));
    // The old entry may still be waiting in the pool, and its handler is released together with
    // it, so the pool is drained before counting.
    engine::AutoreleasePool::instance().drain();
    EXPECT_FALSE(lua->engine()->getStack()->hasHandler(first));
    EXPECT_EQ(lua->engine()->getStack()->handlerCount(), before + 1);
    ASSERT_TRUE(lua->run("screen:unregisterScriptTouchHandler()"));
    engine::AutoreleasePool::instance().drain();
    EXPECT_EQ(lua->engine()->getStack()->handlerCount(), before);
    EXPECT_EQ(screen->getScriptTouchHandlerEntry(), nullptr);
}

// Checks values that scripts depend on as plain numbers, then that a derived window can use the
// methods of its bases, but not the other way round.
TEST_F(WindowScriptTest, ConstantsAndInheritance) {
    // Five distinct single bits from 1 to 16 add up to 31, so flags that overlapped or moved would
    // usually change the sum.
    EXPECT_EQ(lua->number("XWT_ENABLED + XWT_MODAL + XWT_MASK + XWT_MOVABLE + XWT_ACTIVE"), 31);
    EXPECT_EQ(lua->number("WT_UNKNOW"), -1);
    EXPECT_EQ(lua->number("WT_BUTTONICON"), 20);
    EXPECT_EQ(lua->number("WT_STATICBITMAP"), 14);
    EXPECT_EQ(lua->number("en_Desktop_StateTrackingTouch"), 1);
    EXPECT_EQ(lua->number("TIXML_WRONG_TYPE + TIXML_ENCODING_UTF8"), 3);
    EXPECT_EQ(lua->number("TiXmlNode.TINYXML_TEXT"), 4);
    EXPECT_EQ(lua->number("TiXmlNode.TINYXML_TYPECOUNT"), 6);

    ASSERT_TRUE(lua->run("c = XContainer:create(); c:SetWindowText('inside'); c:SetWndTraits(XWT_MASK, 1)"));
    EXPECT_EQ(lua->text("c:GetWindowText()"), "inside");
    // Switching the mask trait on must leave the others as they were, so the container is still
    // enabled.
    EXPECT_TRUE(lua->truth("c:IsMask() and c:IsEnabled()"));
    EXPECT_EQ(lua->number("c:GetWindowType()"), 2);
    // The method belongs to the container class. Calling it on the plain window base class has to
    // fail, with an error that names the method.
    const std::string error = lua->errorOf("XWindow:new_local():isInternal(Point(0, 0))");
    EXPECT_NE(error.find("isInternal"), std::string::npos) << error;
    EXPECT_EQ(lua->number("XMainWnd:create():GetWindowType()"), 1);
}

// Methods scripts give the window base class (and Node) reach windows of every derived class,
// whether a class finds its methods through the class tables alone or keeps the C look-up (the
// window base does: the edit box derived from it has a variable).
TEST_F(WindowScriptTest, ScriptMethodsOnBaseClassesReachDerivedWindows) {
    ASSERT_TRUE(
        lua->run("function XWindow:typePlus(n) return self:GetWindowType() + n end; "
                 "function Node:named() return 'named' end"));
    // The number shows that the derived class's own GetWindowType() is called: 2 for a container
    // and 1 for a main window, each plus 100.
    EXPECT_EQ(lua->number("XContainer:create():typePlus(100)"), 102);
    EXPECT_EQ(lua->number("XMainWnd:create():typePlus(100)"), 101);
    EXPECT_EQ(lua->text("XButton:create():named() .. XEdit:create():named()"), "namednamed");
    // The edit box has to find the very same function object as the base class, not a copy.
    EXPECT_TRUE(lua->truth("XEdit:create().typePlus == XWindow.typePlus"));
    // A name that no class knows gives nil and not an error, so scripts can test whether a method
    // exists.
    EXPECT_TRUE(lua->truth("XButton:create().missing == nil"));
}

// Every bound class, of both packages, finds through its class table whatever its bases hold
// (each class's look-up is set up when its package opens, none may be left out). Wrapping a base's
// bound method reaches derived windows.
TEST_F(WindowScriptTest, EveryClassFindsWhatItsBasesHold) {
    // Goes through the globals that the registry knows as classes under the same name, climbs the
    // chain of metatables and asks each class for every function its bases hold. Names starting
    // with a dot or an underscore are internal and skipped. The result lists what a class cannot
    // find, so an empty text means that nothing is missing.
    EXPECT_EQ(lua->text(R"((function()
        local registry, missing = debug.getregistry(), {}
        for name, class in pairs(_G) do
            if type(class) == "table" and registry[class] == name then
                local base = getmetatable(class)
                while base do
                    for key, value in pairs(base) do
                        if type(key) == "string" and not key:find("^[._]") and type(value) == "function" and
                           class[key] == nil then
                            missing[#missing + 1] = name .. "." .. key
                        end
                    end
                    base = getmetatable(base)
                end
            end
        end
        return table.concat(missing, " ")
    end)())"),
              "");
    // The old function is kept in a local before it is replaced; calling it by name inside the
    // wrapper would make the wrapper call itself without end. The button then stores "[ok]", so
    // the change reached a derived class.
    ASSERT_TRUE(
        lua->run("local old = XWindow.SetWindowText; "
                 "function XWindow:SetWindowText(t) old(self, '[' .. t .. ']') end"));
    EXPECT_EQ(lua->text("(function() local b = XButton:create(); b:SetWindowText('ok'); "
                        "return b:GetWindowText() end)()"),
              "[ok]");
}

// Each entry names a class and the functions it must offer, separated by spaces. A function
// dropped from the binding shows up by name in the failure message.
TEST_F(WindowScriptTest, EveryWindowSystemNameIsBound) {
    // Class, then the script names its own table holds (inherited ones are reached through objects).
    const std::vector<std::pair<const char*, const char*>> classes = {
        {"XWindow",
         "new new_local delete SetWindowPos GetWindowRect SetBackGroundBitmap GetBackGroundBitmap "
         "SetWindowText GetWindowText GetWindowType IsTransparent GetChildWindowFromPoint OnActivate "
         "OnTouchBegan OnTouchMove OnTouchEnded OnTouchCancelled OnEvent FindWindowByID FindWindow "
         "SetActiveWindow GetActiveWindow GetMainWnd IsMainWindow IsActive IsDesktop IsControl IsEnabled "
         "IsMask IsMovable SetWndTraits registerScriptTapHandler unregisterScriptTapHandler "
         "getScriptTapHandler showBorder setTrans draw cleanup"},
        {"XDesktop",
         "new new_local delete Create GetInstance AlignItemsVertically AlignItemsVerticallyWithPadding "
         "AlignItemsHorizontally AlignItemsHorizontallyWithPadding AlignItemsInColumns AlignItemsInRows "
         "SetHandlerPriority SetActiveWindow GetActiveWindow registerWithTouchDispatcher addChild "
         "getChildByTag onEnter onExit cleanup touchBegan touchMoved touchEnded touchCancelled"},
        {"XMainWnd",
         "new new_local delete create GetWindowType OnActivate OnTouchBegan OnTouchMove OnTouchEnded "
         "OnTouchCancelled SetActiveWindow GetActiveWindow SetPlistName registerScriptTouchHandler "
         "unregisterScriptTouchHandler setTouchForever getTouchForever"},
        {"IWndMgr", "CreateDesktop CreateWnd GetDesktop CloseWnd OnMessage OnEvent ShowWnd IsWindowOpened"},
        {"CWndMgr", "new new_local delete Create"},
        {"CWndSysHelper",
         "new new_local delete CreateWndSys GetDesktop CreateXWindow CreateGeneralWndProperty "
         "CreateMainWndProperty CreateStockProperty CreateGeneralProperty OnMessage GetSprite CloseWndSys"},
        {"TiXmlNode", "NextSiblingElement delete FirstChildElement LinkEndChild"},
        {"TiXmlElement", "new new_local delete Attribute SetAttribute"},
        {"CXmlParser",
         "new new_local delete LoadXmlFile Parse UnLoad SaveFile GetRootNode GetNodeByProp "
         "GetNodeTextByName getNodeText createDoc addChild addChildNode"},
        {"XContainer", "new new_local delete create isInternal"},
    };
    for (const auto& [cls, names] : classes) {
        // Builds a script that splits the list at the spaces and collects the names that are not
        // functions. The class name goes into the script as code, so it has to be a Lua global.
        const std::string missing = lua->text(std::string("(function() local out = {} "
                                                          "for name in ('") +
                                              names + "'):gmatch('%S+') do if type(" + cls +
                                              "[name]) ~= 'function' then out[#out + 1] = name end end "
                                              "return table.concat(out, ' ') end)()");
        EXPECT_EQ(missing, "") << cls;
    }
    EXPECT_TRUE(lua->truth("tolua.type(g_WndSysHelper) == 'CWndSysHelper'"));
    // In Lua even the number 0 counts as true, so a result of 0 here means that UnLoad() gave
    // false or nil when nothing was loaded.
    EXPECT_EQ(lua->number("CXmlParser():UnLoad() and 1 or 0"), 0);  // the call form
    // Inherited through objects: a manager answers the interface's functions.
    EXPECT_EQ(lua->number("CWndMgr:new_local():ShowWnd(1, 0)"), 0);
}

// A node has one owner at a time, either the collector or a tree. Linking moves it to the tree,
// and a link that would give a node two places or make a loop is refused with nil.
TEST_F(WindowScriptTest, ScriptBuiltDocumentsOwnTheirNodes) {
    // Nodes made with the call form belong to the collector until a tree takes them.
    ASSERT_TRUE(lua->run(R"(
        parser = CXmlParser()
        parser:createDoc()
        local root = TiXmlElement("root")
        root:SetAttribute("name", "top")
        parser:addChild(root)
        local kid = TiXmlElement("kid")
        kid:SetAttribute("n", 1)
        parser:addChild(root, kid)
        refusedTwice = root:LinkEndChild(kid) == nil          -- already in the tree
        refusedLoop = kid:LinkEndChild(root) == nil           -- would be its own ancestor
        local other = TiXmlElement("other")
        linked = root:LinkEndChild(other) ~= nil
    )"));
    // The locals of the script are out of reach now, so the collector may take their wrappers.
    // Finalizers run in the first pass and their memory is freed in a later one, hence two calls.
    lua->collectGarbage();
    lua->collectGarbage();
    EXPECT_TRUE(lua->truth("refusedTwice and refusedLoop and linked"));
    EXPECT_EQ(lua->text("parser:GetRootNode():Attribute('name')"), "top");
    // The attribute was set as the number 1 and comes back as text.
    EXPECT_EQ(lua->text("parser:GetRootNode():FirstChildElement('kid'):Attribute('n')"), "1");
    // Deleting a node still in the tree unlinks it first.
    ASSERT_TRUE(lua->run("parser:GetRootNode():FirstChildElement('kid'):delete()"));
    EXPECT_TRUE(lua->truth("parser:GetRootNode():FirstChildElement('kid') == nil"));
    // Deleting one child must leave its sibling in the tree.
    EXPECT_TRUE(lua->truth("parser:GetRootNode():FirstChildElement('other') ~= nil"));
    // A free node made with new() is deleted by the script; one made with new_local by the collector.
    ASSERT_TRUE(
        lua->run("TiXmlElement:new('free'):delete(); TiXmlElement:new_local('collected'); parser = nil"));
    // Collects both the node made with new_local() and the parser, whose last reference was just
    // set to nil, along with its document.
    lua->collectGarbage();
}

// An element kept by a script dies with its document, whichever way the document goes: the
// script then gets "invalid 'self'" (and the builder a nil element), never freed memory.
TEST_F(WindowScriptTest, ElementsDieWithTheirDocument) {
    const char* const ends[] = {"parser:UnLoad()", "parser:createDoc()", "parser:delete()",
                                "parser:GetRootNode():delete()"};
    for (const char* end : ends) {
        SCOPED_TRACE(end);
        // The nodes are stored in globals so that they are still there for the calls that follow.
        // The parser is made with new(), so the script has to delete it itself.
        ASSERT_TRUE(lua->run(std::string(R"(
            parser = CXmlParser:new()
            assert(parser:Parse("<root><screen id='1' x='0'><button id='2'/></screen></root>", TIXML_ENCODING_UTF8))
            screenNode = parser:GetNodeByProp("id", "1")
            buttonNode = screenNode:FirstChildElement()
            root = parser:GetRootNode()
        )") + end));
        EXPECT_NE(
            lua->errorOf("return screenNode:Attribute('x')").find("invalid 'self' in function 'Attribute'"),
            std::string::npos);
        EXPECT_NE(lua->errorOf("return buttonNode:FirstChildElement()").find("invalid 'self'"),
                  std::string::npos);
        // The builder treats a dead element like no element at all: it makes no window and returns
        // nil, without raising an error.
        EXPECT_TRUE(lua->truth("g_WndSysHelper:CreateXWindow(XMainWnd:create(), buttonNode) == nil"));
        EXPECT_TRUE(
            lua->truth("g_WndSysHelper:CreateGeneralWndProperty(XMainWnd:create(), screenNode) == false"));
        // The other three ways leave the parser itself alive, so it still has to be deleted. After
        // parser:delete() a second delete would act on a dead object.
        if (std::string(end) != "parser:delete()") ASSERT_TRUE(lua->run("parser:delete()"));
    }
    // Nodes of one document do not take those of another with them.
    ASSERT_TRUE(lua->run(R"(
        a = CXmlParser:new(); a:Parse("<r><k v='a'/></r>", TIXML_ENCODING_UTF8)
        b = CXmlParser:new(); b:Parse("<r><k v='b'/></r>", TIXML_ENCODING_UTF8)
        kb = b:GetRootNode():FirstChildElement()
        a:delete()
    )"));
    // Both documents have the same shape and differ only in the value, so "b" proves that the node
    // still reads from its own document.
    EXPECT_EQ(lua->text("kb:Attribute('v')"), "b");
    ASSERT_TRUE(lua->run("b:delete()"));
}

// Texts given as nil are argument errors (where nil has no stated meaning); null touches are ignored.
TEST_F(WindowScriptTest, NilTextsAndNullTouchesFromScripts) {
    ASSERT_TRUE(lua->run("parser = CXmlParser(); parser:createDoc(); screen = XMainWnd:create()"));
    const char* const calls[] = {
        "parser:getNodeText(nil)",
        "parser:addChildNode(nil)",
        "parser:addChildNode(parser:GetRootNode(), nil)",
        "parser:GetNodeTextByName(nil)",
        "parser:LoadXmlFile(nil, 1)",
        "parser:Parse(nil, 1)",
        "TiXmlElement(nil)",
        "TiXmlElement('e'):SetAttribute(nil, 'v')",
        "TiXmlElement('e'):Attribute(nil)",
        "screen:SetPlistName(nil)",
    };
    for (const char* call : calls) {
        SCOPED_TRACE(call);
        // The call after the << runs only when the check fails, to show the actual error.
        EXPECT_NE(lua->errorOf(call).find("error in function"), std::string::npos) << lua->errorOf(call);
    }
    // Results 5 and 6 call the base class's functions on the screen directly and so go past the
    // screen's own versions. The desktop's last three calls are not recorded, but an error in any
    // of them would make run() fail.
    ASSERT_TRUE(lua->run(R"(
        results = {
            screen:OnTouchBegan(nil, nil), screen:OnTouchMove(nil, nil), screen:OnTouchEnded(nil, nil),
            screen:OnTouchCancelled(nil, nil), XWindow.OnTouchBegan(screen, nil, nil),
            XWindow.OnTouchMove(screen, nil, nil), XDesktop:GetInstance():touchBegan(nil, nil)
        }
        XDesktop:GetInstance():touchMoved(nil, nil)
        XDesktop:GetInstance():touchEnded(nil, nil)
        XDesktop:GetInstance():touchCancelled(nil, nil)
    )"));
    // table.concat() accepts only texts and numbers, so each boolean goes through tostring(). That
    // also makes a nil, which would read "nil", differ from false.
    EXPECT_EQ(
        lua->text(
            "table.concat({tostring(results[1]), tostring(results[2]), tostring(results[3]), "
            "tostring(results[4]), tostring(results[5]), tostring(results[6]), tostring(results[7])}, ',')"),
        "false,false,false,false,false,false,false");
}

// Follows the order a script needs: load the layout, make the screen, put it on the desktop, give
// it the properties of its element, then build a window for each child element.
TEST_F(WindowScriptTest, AScriptBuildsAScreenWithTheBuilder) {
    ASSERT_TRUE(lua->run(R"(
        local parser = CXmlParser:new()
        assert(parser:LoadXmlFile("download/window.xml", TIXML_ENCODING_UTF8))
        local element = parser:GetNodeByProp("id", "806")
        screen = XMainWnd:create()
        XDesktop:GetInstance():addChild(screen)
        g_WndSysHelper:CreateMainWndProperty(screen, element)
        kinds = {}
        local child = element:FirstChildElement()
        while child do
            local made = g_WndSysHelper:CreateXWindow(screen, child)
            kinds[#kinds + 1] = tolua.type(made)
            child = child:NextSiblingElement()
        end
        byNumber = parser:GetNodeByProp("id", 807):Attribute("caption")
        parser:delete()
    )"));
    // One container for each of the five child elements; a failed build would show as another type
    // name.
    EXPECT_EQ(lua->text("table.concat(kinds, ',')"),
              "XContainer,XContainer,XContainer,XContainer,XContainer");
    EXPECT_EQ(lua->number("screen:getTag()"), 806);
    // The window still has its text although the parser was deleted, so built windows do not
    // depend on the elements they came from.
    EXPECT_EQ(lua->text("screen:FindWindowByID(5):GetWindowText()"), "hello");
    // The id was given as the number 807 and not as text, and the element was still found. Its
    // caption was read before the parser went.
    EXPECT_EQ(lua->text("byNumber"), "dialog");
    EXPECT_TRUE(lua->truth("g_WndSysHelper:GetDesktop() == XDesktop:GetInstance()"));
    EXPECT_TRUE(lua->truth("g_WndSysHelper:CreateXWindow(screen, nil) == nil"));
}

TEST_F(WindowScriptTest, AScriptsScreenBelongsToThePoolUntilAdded) {
    ASSERT_TRUE(
        lua->run("kept = XMainWnd:create(); added = XMainWnd:create(); "
                 "XDesktop:GetInstance():addChild(added)"));
    // The pool's references are dropped here. The desktop holds one to the added screen, while a
    // script global alone holds none, so the other screen dies.
    engine::AutoreleasePool::instance().drain();
    EXPECT_NE(lua->errorOf("return kept:getTag()").find("invalid 'self'"), std::string::npos);
    EXPECT_EQ(lua->errorOf("return added:getTag()"), "");
}

TEST_F(WindowScriptTest, DesktopsFromScripts) {
    // Create() makes the desktop that GetInstance() returns, while new_local() makes a spare one
    // that belongs to the collector. The retain() gives the script a reference of its own, without
    // which the release() further down would be a script error.
    ASSERT_TRUE(lua->run("made = XDesktop:Create(); spare = XDesktop:new_local(); made:retain()"));
    EXPECT_TRUE(lua->truth("XDesktop:GetInstance() == made and spare ~= made"));
    EXPECT_TRUE(lua->truth("spare:isTouchEnabled() and spare:GetState() == en_Desktop_StateWaiting"));
    ASSERT_TRUE(lua->run("spare:addChild(XMainWnd:create()); spare:addChild(XContainer:create())"));
    // Two children were offered but only one counts: the desktop takes the main window and leaves
    // the container out.
    EXPECT_EQ(lua->number("spare:getChildrenCount()"), 1);
    ASSERT_TRUE(lua->run("made:release(); spare = nil"));
    // The spare desktop is out of reach now, so the collector destroys it here, with the screen
    // inside it, while the interpreter is still running.
    lua->collectGarbage();
}

TEST_F(WindowScriptTest, WindowManagerFromScripts) {
    CWndMgr::AddScreenFactory(807, []() -> XMainWnd* { return new XMainWnd(); });
    CWndMgr manager;
    // The manager lives on the C++ stack and the script only borrows it, so the global must not be
    // used after this test's body ends.
    lua->engine()->pushObject(&manager, "CWndMgr");
    lua_setglobal(lua->state(), "manager");
    // A factory is registered here for 807 but none for 900, so the second call has to give nil
    // instead of a window.
    ASSERT_TRUE(lua->run("opened = manager:CreateWnd(807); missing = manager:CreateWnd(900)"));
    EXPECT_TRUE(lua->truth("opened ~= nil and missing == nil"));
    EXPECT_EQ(lua->text("opened:GetWindowText()"), "dialog");
    // The same answer as from C++: 1 means that the window was open and has been closed.
    EXPECT_EQ(lua->number("manager:CloseWnd(807)"), 1);
}

}  // namespace
