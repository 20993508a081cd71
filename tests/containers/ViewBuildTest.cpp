// The scroll and page views from the layout file (builder and checker) and from Lua (the binding,
// script delegate tables, bad arguments, dead objects).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "GameClient/binding/ClientBinding.h"
#include "GameClient/containers/XPage.h"
#include "GameClient/containers/XSuperScrollView.h"
#include "GameClient/ui/CWndSysHelper.h"
#include "GameClient/ui/CXmlParser.h"
#include "GameClient/ui/LayoutChecker.h"
#include "GameClient/ui/LayoutDiagnostics.h"
#include "containers/ContainerTestSupport.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/scene/Sprite.h"
#include "support/LogCapture.h"
#include "support/LuaRunner.h"

namespace {

// Feeds short XML snippets and Lua chunks to the scroll and page views and reads the resulting
// state back through their getters. The fixture wraps each snippet in a root and a screen element;
// one helper then creates the real widget under the test screen, while the other only counts what
// the layout checker objects to. The Lua tests further down run on the same container fixture
// through a script fixture, and share one interpreter within a test, so globals set by one chunk
// are read by the next. Frames advance only when a test steps them.
class ViewBuildTest : public ContainerFixture {
protected:
    // Builds the first widget element of `xml` (a screen element's children) into the screen.
    engine::Node* build(const std::string& xml) {
        // The parsed document is kept in the fixture until the next build replaces it, so it
        // outlives this call and the widget made from it can be examined while it still exists.
        parser = std::make_unique<CXmlParser>();
        if (!parser->Parse(("<r><s id='1'>" + xml + "</s></r>").c_str(), TIXML_ENCODING_UTF8)) return nullptr;
        // The first step down from the root reaches the screen element and the second its first
        // widget. Any later sibling in the snippet is not built.
        return helper.CreateXWindow(screen, parser->GetRootNode()->FirstChildElement()->FirstChildElement());
    }
    // The number of problems the checker finds in a screen made of `xml`.
    int problems(const std::string& xml) {
        // This document is local, so checking a snippet does not disturb the one held for a built
        // widget. The screen has a full 1280 x 720 rect here, so it adds no problem of its own to
        // the count.
        CXmlParser doc;
        doc.Parse(("<r><s id='1' rect='0,0,1280,720'>" + xml + "</s></r>").c_str(), TIXML_ENCODING_UTF8);
        LayoutDiagnostics diag;
        return LayoutChecker::checkDocument(*doc.GetDocument(), diag);
    }

    CWndSysHelper helper;
    std::unique_ptr<CXmlParser> parser;
};

TEST_F(ViewBuildTest, ScrollViewElements) {
    struct Case {
        const char* direction;
        en_SuperScrollview_Direction expected;
    } cases[] = {{"", en_SuperScrollview_Direction_Both},
                 {"direction='0'", en_SuperScrollview_Direction_H},
                 {"direction='1'", en_SuperScrollview_Direction_V},
                 {"direction='5'", en_SuperScrollview_Direction_Both},
                 {"direction='-1'", en_SuperScrollview_Direction_Both}};
    // Only 0 and 1 select a single axis. A missing attribute, 5 and -1 all end up as both
    // directions, so an out-of-range number is treated like no number at all.
    for (const Case& c : cases) {
        auto* view = dynamic_cast<XSuperScrollView*>(
            build(std::string("<superscrollview id='3' zorder='2' ") + c.direction +
                  " rect='10,20,300,200' cellspace='8'><container id='5' rect='0,0,50,400'/>"
                  "<container id='6' rect='0,400,320,40'/></superscrollview>"));
        ASSERT_NE(view, nullptr) << c.direction;
        EXPECT_EQ(view->getDirection(), c.expected) << c.direction;
        EXPECT_EQ(view->getViewSize(), engine::Size(300, 200));
        EXPECT_EQ(view->GetWindowRect(), engine::Rect(10, 20, 300, 200));
        EXPECT_EQ(view->getCellSpace(), 8);
        EXPECT_EQ(view->getZOrder(), 2);
        EXPECT_EQ(view->getParent(), screen);
        // The children went into the container, whose content encloses them.
        ASSERT_NE(view->FindWindowByID(6), nullptr);
        EXPECT_EQ(view->FindWindowByID(6)->getParent(), view->getContainer());
        // The size is the union of the two child rects: the second is the wider with 320, and it
        // ends at 400 + 40 = 440. The cell space of 8 is not added, because children from the
        // layout keep their own rects.
        EXPECT_EQ(view->getContentSize(), engine::Size(320, 440));
        // Each case builds a view with the same ids, so the old one leaves the screen before the
        // next is made.
        view->removeFromParentAndCleanup(true);
    }
    // A rect without a positive size keeps the default view; an unknown child abandons the view.
    auto* plain = dynamic_cast<XSuperScrollView*>(build("<superscrollview rect='0,0,0,50'/>"));
    ASSERT_NE(plain, nullptr);
    // The rect is 0 wide and 50 high. One side that isn't positive is enough to drop the whole
    // size, so the height of 50 is not used either.
    EXPECT_EQ(plain->getViewSize(), engine::Size(200, 200));
    LogCapture log;
    EXPECT_EQ(build("<superscrollview><nonsense/></superscrollview>"), nullptr);
    EXPECT_TRUE(log.contains("nonsense"));
}

TEST_F(ViewBuildTest, PageElements) {
    auto* page = dynamic_cast<XPage*>(build(
        "<page id='4' direction='0' rect='0,0,320,200' pointlimg='img/star.png' pointdimg='img/pic.png'>"
        "<container rect='0,0,320,200'/><container rect='320,0,320,200'/></page>"));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getDirection(), en_Page_Direction_H);
    EXPECT_EQ(page->getMaxPage(), 2);
    EXPECT_EQ(page->getCurrentDotImage(), "img/star.png");
    EXPECT_EQ(page->getOtherDotImage(), "img/pic.png");
    ASSERT_EQ(page->getDots().size(), 2u);
    // The page view is 320 wide, so its middle is at 160 and the first of the two dots sits 30 to
    // the left of it.
    EXPECT_EQ(page->getDots()[0]->getPosition(), engine::Point(130, 0));
}

TEST_F(ViewBuildTest, CheckerRulesForTheViews) {
    // The baseline: valid attributes and an existing image give no problem, so the counts below
    // come from the mistakes in each snippet.
    EXPECT_EQ(problems("<superscrollview direction='1' rect='0,0,300,200' cellspace='10'>"
                       "<container rect='0,0,10,10'/></superscrollview>"
                       "<page rect='0,0,300,200' pointlimg='img/star.png'/>"),
              0);
    struct Case {
        const char* xml;
        int problems;
    } cases[] = {
        {"<superscrollview direction='down'/>", 1},
        {"<superscrollview cellspace='1.5x'/>", 1},
        {"<superscrollview rect='0,0,abc'/>", 1},
        {"<page pointlimg='img/missing.png' pointdimg='img/gone.png'/>", 2},
        {"<superscrollview><page><bogus/></page></superscrollview>", 1},
        {"<viewboxs border='wide' imgnum='2' imgs='img/star.png,img/nothere.png'/>", 2},
        {"<viewboxs selectedAnchor='0.5' defaultimg='img/gone.png'/>", 2},
    };
    // Problems add up within one element: two missing images count twice, and a bad border plus
    // one missing picture of a list of two also makes two. The nested case shows that the checker
    // descends through a page inside a scroll view to reach the unknown element.
    for (const Case& c : cases) EXPECT_EQ(problems(c.xml), c.problems) << c.xml;
}

using ViewScriptTest = ScreenScriptFixture<ContainerFixture>;

TEST_F(ViewScriptTest, ScrollViewsFromLuaWithADelegateTable) {
    ASSERT_TRUE(lua->run(R"(
        list = XSuperScrollView:create(Size(400, 300), nil)
        screen:addChild(list, 0, 7)
        list:setPosition(100, 100)
        list:setDirection(en_SuperScrollview_Direction_V)
        list:setCellSpace(10)
        for i = 1, 20 do
            local row = XWindow:new_local()
            row:setContentSize(Size(400, 50))
            list:addNodeToContainer(row)
        end
        calls = 0
        watcher = {}
        function watcher:scrollViewDidScroll(view) calls = calls + 1; seen = (self == watcher and view == list) end
        list:setDelegate(watcher)
        list:gotoTop()
    )"));
    // Each of the 20 rows takes its height plus the cell space, the last one included: 20 * (50 +
    // 10) = 1200. Spacing only between rows would give 1190.
    EXPECT_EQ(lua->number("list:getContentSize().height"), 1200);
    // The top of the content meets the top of the view when the offset is the view height less the
    // content height, here -900.
    EXPECT_EQ(lua->number("list:getContentOffset().y"), 300 - 1200);
    // The delegate was set after the rows were added, so the single call counted is the one from
    // gotoTop.
    EXPECT_EQ(lua->number("calls"), 1);
    EXPECT_TRUE(lua->truth("seen"));
    EXPECT_TRUE(lua->truth("list:getDelegate() == watcher"));
    EXPECT_EQ(lua->number("list:GetWindowType()"), WT_WINDOW);
    EXPECT_EQ(lua->number("en_SuperScrollview_Direction_Both"), 2);
    EXPECT_EQ(lua->text("tolua.type(list:getContainer())"), "XWindow");

    // The table is held by the view: collecting the script's references changes nothing.
    ASSERT_TRUE(lua->run("watcher = nil"));
    // The full collection would free the table if the script's global had been its last reference.
    // The calls counted after it prove that the view's own reference is enough.
    lua->collectGarbage();
    ASSERT_TRUE(lua->run("list:scrollWithSpeed(10)"));
    step(3);
    // One call from gotoTop and one for each of the three frames of the fling.
    EXPECT_EQ(lua->number("calls"), 4);
    // Removed mid-fling.
    ASSERT_TRUE(lua->run("list:setDelegate(nil)"));
    step(3);
    EXPECT_EQ(lua->number("calls"), 4);
    EXPECT_TRUE(lua->truth("list:getDelegate() == nil"));
    // A table without the function is fine; a function that fails is logged, not fatal.
    ASSERT_TRUE(lua->run("list:setDelegate({}); list:scrollTheView(5)"));
    {
        LogCapture log;
        ASSERT_TRUE(
            lua->run("list:setDelegate({scrollViewDidScroll = function() error('boom') end})"
                     "; list:scrollTheView(5)"));
        // The chunk itself still succeeds, since the error raised in the callback does not travel
        // back through scrollTheView to the calling script. No frame is stepped, so the callback
        // ran inside that call.
        EXPECT_TRUE(log.contains("boom"));
    }
}

TEST_F(ViewScriptTest, BadArgumentsAndDeadViewsAreScriptErrors) {
    ASSERT_TRUE(
        lua->run("list = XSuperScrollView:create(); page = XPage:create(); screen:addChild(list)"
                 "; screen:addChild(page)"));
    for (const char* call : {"list:setDelegate(5)", "list:setDelegate('x')", "page:setDelegate(true)",
                             "list:setContentOffset(nil)", "list:addNodeToContainer('row')",
                             "page:gotoPage('two')", "XSuperScrollView.gotoTop(nil)"})
        EXPECT_NE(lua->errorOf(call), "") << call;
    // Unlike the wrong types above, nil for a node or container and a page number out of range are
    // accepted without an error.
    EXPECT_EQ(lua->errorOf("list:addNodeToContainer(nil); page:gotoPage(9); list:setContainer(nil)"), "");
    ASSERT_TRUE(lua->run("list:removeFromParentAndCleanup(true)"));
    // The script still holds its variable for the removed view. Draining the pool drops the
    // pending releases, so the next call meets a dead object and must fail as a script error.
    engine::AutoreleasePool::instance().drain();
    EXPECT_NE(lua->errorOf("list:gotoTop()"), "");
    // The page view stayed on the screen and still answers. With no page added its maximum is 1,
    // not 0.
    EXPECT_EQ(lua->number("page:getMaxPage()"), 1);
    EXPECT_EQ(lua->number("en_Page_Direction_V"), 1);
}

}  // namespace
